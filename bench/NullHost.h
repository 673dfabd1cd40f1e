// NullHost: a user interface that does nothing. It names the cue sheet and the output, answers
// the two settings, and ignores everything else, so a benchmark through it measures the
// conversion alone (the per-sector calls included, since they still go through the interface).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "conversion/ConversionHost.h"

namespace sorrelin::bench {

class NullHost final : public ConversionHost {
 public:
  NullHost(std::string CueName, std::string OutputName, int Mode2, int Audio)
      : cue_(std::move(CueName)), output_(std::move(OutputName)), mode2_(Mode2), audio_(Audio) {}

  void ClearLog() override {}
  void AppendLog(const std::string&) override {}
  void SetProgress(int) override {}
  void ProcessMessages() override {}
  void SetOpenEnabled(bool) override {}
  void SetSaveAsEnabled(bool) override {}
  void SetCancelEnabled(bool) override {}
  bool ReadCancelRequested() const override { return false; }
  void ClearCancelRequested() override {}
  std::string OpenDialogFileName() const override { return cue_; }
  std::string SaveAsDialogFileName() const override { return output_; }
  std::optional<std::string> ExecuteOpenDialog2() override { return std::nullopt; }
  void ShowWarning(const std::string&) override {}
  int Mode2ItemIndex() const override { return mode2_; }
  int AudioItemIndex() const override { return audio_; }

 private:
  std::string cue_;
  std::string output_;
  int mode2_;
  int audio_;
};

}  // namespace sorrelin::bench
