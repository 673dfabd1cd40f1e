// FakeHost: a scripted user interface for driving conversion runs in tests. It records what the
// run shows (log, progress, enabled states, warnings) and answers what it asks (the dialogs'
// names, the settings); a hook run on every ProcessMessages can press Cancel or change a setting
// at a chosen sector.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/ConversionHost.h"

namespace sorrelin::testing {

class FakeHost : public ConversionHost {
 public:
  // Answers of the user.
  std::string CueName;
  std::string OutputName;
  std::optional<std::string> BinAnswer;  // OpenDialog2's choice; nothing = the user cancelled
  int Mode2 = 0;
  int Audio = 0;
  // Called from ProcessMessages with the count of calls so far (1 after the first sector).
  std::function<void(FakeHost&, int)> OnMessages;

  // What the run showed.
  std::vector<std::string> Log;
  std::vector<std::string> Warnings;
  std::vector<int> Progress;
  int MessageCalls = 0;
  int OpenDialog2Calls = 0;
  bool OpenEnabled = true;
  bool SaveAsEnabled = true;
  bool CancelEnabled = false;
  bool Cancel = false;

  void ClearLog() override { Log.clear(); }
  void AppendLog(const std::string& Line) override { Log.push_back(Line); }
  void SetProgress(int Position) override { Progress.push_back(Position); }
  void ProcessMessages() override {
    ++MessageCalls;
    if (OnMessages) OnMessages(*this, MessageCalls);
  }
  void SetOpenEnabled(bool Enabled) override { OpenEnabled = Enabled; }
  void SetSaveAsEnabled(bool Enabled) override { SaveAsEnabled = Enabled; }
  void SetCancelEnabled(bool Enabled) override { CancelEnabled = Enabled; }
  bool ReadCancelRequested() const override { return Cancel; }
  void ClearCancelRequested() override { Cancel = false; }
  std::string OpenDialogFileName() const override { return CueName; }
  std::string SaveAsDialogFileName() const override { return OutputName; }
  std::optional<std::string> ExecuteOpenDialog2() override {
    ++OpenDialog2Calls;
    return BinAnswer;
  }
  void ShowWarning(const std::string& Text) override { Warnings.push_back(Text); }
  int Mode2ItemIndex() const override { return Mode2; }
  int AudioItemIndex() const override { return Audio; }
};

}  // namespace sorrelin::testing
