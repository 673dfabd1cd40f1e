// ConsoleHost: the conversion's user interface on a terminal. The run log goes to standard
// output line by line, warnings to standard error without waiting, a progress bar is drawn on
// standard error when it is a terminal, and Ctrl-C plays the Cancel button.
#pragma once

#include <cstdio>

#include "cli/CommandLine.h"
#include "conversion/ConversionHost.h"

namespace sorrelin {

class ConsoleHost : public ConversionHost {
 public:
  // Log and warnings go to Out and Err; the bar is drawn on Err when DrawProgress is true.
  ConsoleHost(const CommandLine& Line, std::FILE* Out, std::FILE* Err, bool DrawProgress);

  // Makes Ctrl-C (SIGINT) request a cancel; a second Ctrl-C ends the process at once.
  static void CatchInterrupt();
  // True when Ctrl-C was pressed since CatchInterrupt.
  static bool Interrupted();

  // Removes the progress bar from the terminal.
  void FinishProgress();

  void ClearLog() override {}
  void AppendLog(const std::string& Line) override;
  void SetProgress(int Position) override;
  void ProcessMessages() override;
  void SetOpenEnabled(bool) override {}
  void SetSaveAsEnabled(bool) override {}
  void SetCancelEnabled(bool) override {}
  bool ReadCancelRequested() const override { return cancelRequested_; }
  void ClearCancelRequested() override { cancelRequested_ = false; }
  std::string CueSheetPath() const override { return line_.CueFile; }
  std::string OutputName() const override { return OutputNameOf(line_.Output); }
  // The image given with --bin, for the sheet's first image.
  std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const override {
    return Image.Index == 0 ? line_.BinFile : std::nullopt;
  }
  // Nobody can answer on the command line: says which image is missing and gives nothing.
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override;
  void ShowWarning(const std::string& Text) override;
  Mode2Setting Mode2() const override {
    return line_.Psx ? Mode2Setting::Truncate2336 : Mode2Setting::Keep2352;
  }
  AudioSetting Audio() const override { return line_.Cda ? AudioSetting::Cda : AudioSetting::Wav; }

 private:
  void EraseBar();
  void DrawBar();

  CommandLine line_;
  std::FILE* out_;
  std::FILE* err_;
  bool drawProgress_;
  bool barShown_ = false;
  int progress_ = -1;
  bool cancelRequested_ = false;
};

}  // namespace sorrelin
