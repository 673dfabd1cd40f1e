// ConsoleHost: the conversion's user interface on a terminal. The run log goes to standard
// output line by line, warnings to standard error without waiting, a progress bar is drawn on
// standard error when it is a terminal, and Ctrl-C plays the Cancel button, as do the signals
// that end a program from outside (SIGTERM, SIGHUP). A log that cannot be written (a closed
// reader, a full disk) stops the log, never the conversion.
#pragma once

#include <cstdio>
#include <vector>

#include "cli/CommandLine.h"
#include "conversion/host/ConversionHost.h"

namespace sorrelin {

class ConsoleHost : public ConversionHost {
 public:
  // Log and warnings go to Out and Err; the bar is drawn on Err when DrawProgress is true.
  ConsoleHost(const CommandLine& Line, std::FILE* Out, std::FILE* Err, bool DrawProgress);

  // Readies the process: a standard descriptor that is closed is taken by /dev/null, so that no
  // file the run opens gets its number (standard output's cannot be written, so its log fails
  // as for a closed reader); SIGPIPE and SIGXFSZ are ignored, so a broken log pipe or the file
  // size limit shows as a failed write; SIGINT, SIGTERM and SIGHUP request a cancel, and a
  // second of them ends the process at once.
  static void PrepareProcess();
  // The first of SIGINT, SIGTERM and SIGHUP that came since PrepareProcess, or 0.
  static int StopSignal();

  // True when the run acted on a cancel request: it stopped and logged the cancel.
  bool Cancelled() const { return cancelled_; }
  // True when the run noted a problem in its images' data: the tracks are written, but what
  // they hold is incomplete, damaged or lossy.
  bool DataProblems() const { return !problems_.empty(); }
  // The first problem noted; only when DataProblems().
  DataProblem FirstDataProblem() const { return problems_.front(); }
  // Says on standard error, once for each kind, what the problems noted mean.
  void ReportDataProblems();
  // The errno value of the first failed write of the log, or 0 when the log was written whole.
  int LogError() const { return logError_; }

  // Removes the progress bar from the terminal for good.
  void FinishProgress();

  void ClearLog() override {}
  void AppendLog(const std::string& Line) override;
  void SetProgress(int Position) override;
  void ShowTrack(int /*Number*/, int Count) override { trackCount_ = Count; }
  // The tracks the cue sheet lists, once the run has begun its first; 0 before.
  int TrackCount() const { return trackCount_; }
  void ProcessMessages() override;
  void SetOpenEnabled(bool) override {}
  void SetSaveAsEnabled(bool) override {}
  void SetCancelEnabled(bool) override {}
  bool ReadCancelRequested() const override { return cancelRequested_; }
  void ClearCancelRequested() override {
    cancelled_ = cancelled_ || cancelRequested_;
    cancelRequested_ = false;
  }
  std::string CueSheetPath() const override { return line_.CueFile; }
  std::string OutputName() const override { return OutputNameOf(line_.Output, line_.CueFile); }
  // The image given with --bin, for the sheet's first image.
  std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const override {
    return Image.Index == 0 ? line_.BinFile : std::nullopt;
  }
  // Nobody can answer on the command line: says which image is missing and gives nothing.
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override;
  void ShowWarning(const std::string& Text) override;
  Mode2Setting Mode2() const override { return line_.Mode2; }
  AudioSetting Audio() const override { return line_.Audio; }
  // The options that make the choices.
  std::string NameOfChoice(Mode2Setting Value) const override {
    switch (Value) {
      case Mode2Setting::Truncate2336:
        return "--psx";
      case Mode2Setting::Extract2048:
        return "--mode2=2048";
      case Mode2Setting::Keep2352:
        break;
    }
    return "no --psx";
  }
  std::string NameOfChoice(AudioSetting Value) const override {
    switch (Value) {
      case AudioSetting::Cda:
        return "--cda";
      case AudioSetting::Flac:
        return "--audio=flac";
      case AudioSetting::WavPack:
        return "--audio=wavpack";
      case AudioSetting::Wav:
        break;
    }
    return "no --cda";
  }
  bool MayReplaceTrackFiles() const override { return !line_.NoClobber; }
  GapSetting Gaps() const override { return line_.Gaps; }
  bool WriteCueSheet() const override { return line_.Cue; }
  bool CheckSectors() const override { return !line_.NoCheck; }
  int FlacLevel() const override { return line_.FlacLevel; }
  std::string NameTemplate() const override { return line_.Names; }
  bool MakeChd() const override { return line_.Chd; }
  void NoteDataProblem(DataProblem Problem) override;
  PreservationSettings Preservation() const override { return line_.Preservation; }
  void NoteVerdict(const std::string& Line, bool Verified) override;
  // True when the run's verdict against the DAT was not "Verified": the tracks are written, but
  // they are not the files the DAT lists. Says so on standard error.
  bool NotVerified() const { return !verdict_.empty() && !verified_; }
  // The verdict line; empty without a DAT.
  const std::string& Verdict() const { return verdict_; }
  void ReportVerdict();

 private:
  void EraseBar();
  void DrawBar();

  CommandLine line_;
  std::FILE* out_;
  std::FILE* err_;
  bool drawProgress_;
  bool barShown_ = false;
  int progress_ = -1;
  int trackCount_ = 0;
  bool cancelRequested_ = false;
  bool cancelled_ = false;
  int logError_ = 0;
  std::vector<DataProblem> problems_;  // in the order the run noted them, each kind once
  std::string verdict_;                // the verdict line against the DAT; empty: none
  bool verified_ = false;
};

}  // namespace sorrelin
