// FakeHost: a scripted user interface for driving conversion runs in tests. It records what the
// run shows (log, progress, enabled states, warnings, the images it asked for) and answers what
// it asks (the names and settings of NullHost, and the location dialog); a hook run on every
// ProcessMessages can press Cancel or change a setting at a chosen sector.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/NullHost.h"

namespace sorrelin::testing {

class FakeHost : public NullHost {
 public:
  // The location dialog's answer; nothing = the user cancelled.
  std::optional<std::string> BinAnswer;
  // The first image's path given before the run (as with --bin); nothing = none given.
  std::optional<std::string> GivenImage;
  // False: no existing track file may be replaced (as with --no-clobber).
  bool MayReplace = true;
  // The "Check data sectors" setting.
  bool Check = true;
  // The preservation set, the hashes and the DAT.
  PreservationSettings Preserve;
  // Called from ProcessMessages with the count of calls so far (1 after the first sector).
  std::function<void(FakeHost&, int)> OnMessages;
  // Called from ProcessMessagesBetweenSteps with the count of those calls so far.
  std::function<void(FakeHost&, int)> OnStep;

  // What the run showed.
  std::vector<std::string> Log;
  std::vector<std::string> Warnings;
  std::vector<int> Progress;
  std::vector<ImageRequest> AskedFor;  // each location question, in order
  std::vector<DataProblem> Problems;   // each notice of a problem in the images' data
  std::vector<std::string> HashLines;  // each track's hashes line, as told
  std::vector<std::pair<std::string, bool>> Verdicts;  // the verdict line, and whether verified
  int MessageCalls = 0;
  int StepCalls = 0;  // the calls between the steps before the first track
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
  void ProcessMessagesBetweenSteps() override {
    ++StepCalls;
    if (OnStep) OnStep(*this, StepCalls);
  }
  void SetOpenEnabled(bool Enabled) override { OpenEnabled = Enabled; }
  void SetSaveAsEnabled(bool Enabled) override { SaveAsEnabled = Enabled; }
  void SetCancelEnabled(bool Enabled) override { CancelEnabled = Enabled; }
  bool ReadCancelRequested() const override { return Cancel; }
  void ClearCancelRequested() override { Cancel = false; }
  std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const override {
    return Image.Index == 0 ? GivenImage : std::nullopt;
  }
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override {
    AskedFor.push_back(Image);
    return BinAnswer;
  }
  void ShowWarning(const std::string& Text) override { Warnings.push_back(Text); }
  bool MayReplaceTrackFiles() const override { return MayReplace; }
  bool CheckSectors() const override { return Check; }
  void NoteDataProblem(DataProblem Problem) override { Problems.push_back(Problem); }
  PreservationSettings Preservation() const override { return Preserve; }
  void NoteTrackHashes(const std::string& Line) override { HashLines.push_back(Line); }
  void NoteVerdict(const std::string& Line, bool Verified) override {
    Verdicts.emplace_back(Line, Verified);
  }
};

}  // namespace sorrelin::testing
