// StageHost: the host of one stage of a disc run (the conversion of what chdman extracted from
// a CHD, the copy of a disc a CHD is made from). It passes all on to the user's host but what
// the stage settles itself: its cue sheet and output name, its share of the progress bar, and,
// for a copy, its own settings, with its log and warnings kept back. The disc run, not the
// stage, clears the log and enables Open at the start and the end.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

class StageHost final : public ConversionHost {
 public:
  // The log line of a run that acted on a cancel.
  static constexpr char kCancelLine[] = "***CANCELED BY USER***";

  explicit StageHost(ConversionHost& Host) : host_(Host) {}

  std::optional<std::string> Cue;     // nothing: the host's (whose images the host may place)
  std::optional<std::string> Output;  // nothing: the host's
  int ProgressFrom = 0;               // the stage's share of the bar, 0 to 100
  int ProgressTo = 100;
  // A copy with whole sectors and the gaps in place, for chdman: Prepend, MODE2/2352 kept,
  // WAV audio, a cue sheet, no checks, any file of its own replaced, no log but a cancel.
  bool Copy = false;

  // Where the user placed the sheet's images when asked (by their index), shared by the stages
  // of one run, so that a later stage does not ask again; nothing: not kept.
  std::map<int, std::string>* Placed = nullptr;

  // True once the stage's run acted on a cancel.
  bool Cancelled() const noexcept { return cancelled_; }

  void ClearLog() override {}
  void AppendLog(const std::string& Line) override {
    if (Line == kCancelLine) cancelled_ = true;
    if (!Copy || cancelled_) host_.AppendLog(Line);
  }
  void SetProgress(int Position) override {
    host_.SetProgress(ProgressFrom + (ProgressTo - ProgressFrom) * Position / 100);
  }
  void ShowTrack(int Number, int Count) override {
    if (!Copy) host_.ShowTrack(Number, Count);
  }
  void ProcessMessages() override { host_.ProcessMessages(); }
  void ProcessMessagesBetweenSteps() override { host_.ProcessMessagesBetweenSteps(); }
  void SetOpenEnabled(bool) override {}
  void SetSaveAsEnabled(bool) override {}
  void SetCancelEnabled(bool Enabled) override { host_.SetCancelEnabled(Enabled); }
  bool ReadCancelRequested() const override { return host_.ReadCancelRequested(); }
  void ClearCancelRequested() override { host_.ClearCancelRequested(); }
  std::string CueSheetPath() const override { return Cue ? *Cue : host_.CueSheetPath(); }
  std::string OutputName() const override { return Output ? *Output : host_.OutputName(); }
  std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const override {
    if (Cue) return std::nullopt;
    if (Placed != nullptr && Placed->contains(Image.Index)) return Placed->at(Image.Index);
    return host_.GivenImageLocation(Image);
  }
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override {
    if (Cue) return std::nullopt;
    std::optional<std::string> answer = host_.AskImageLocation(Image);
    if (answer && Placed != nullptr) (*Placed)[Image.Index] = *answer;
    return answer;
  }
  void ShowWarning(const std::string& Text) override {
    if (!Copy) host_.ShowWarning(Text);
  }
  Mode2Setting Mode2() const override { return Copy ? Mode2Setting::Keep2352 : host_.Mode2(); }
  AudioSetting Audio() const override { return Copy ? AudioSetting::Wav : host_.Audio(); }
  std::string NameOfChoice(Mode2Setting Value) const override { return host_.NameOfChoice(Value); }
  std::string NameOfChoice(AudioSetting Value) const override { return host_.NameOfChoice(Value); }
  GapSetting Gaps() const override { return Copy ? GapSetting::Prepend : host_.Gaps(); }
  bool WriteCueSheet() const override { return Copy || host_.WriteCueSheet(); }
  bool CheckSectors() const override { return !Copy && host_.CheckSectors(); }
  bool MakeChd() const override { return false; }
  // The copy for chdman keeps the names it expects; the tracks take the user's.
  int FlacLevel() const override { return host_.FlacLevel(); }
  std::string NameTemplate() const override {
    return Copy ? ConversionHost::NameTemplate() : host_.NameTemplate();
  }
  // The set, the hashes and the verdict are the user's, not a copy's.
  PreservationSettings Preservation() const override {
    return Copy ? PreservationSettings{} : host_.Preservation();
  }
  void NoteTrackHashes(const std::string& Line) override {
    if (!Copy) host_.NoteTrackHashes(Line);
  }
  void NoteVerdict(const std::string& Line, bool Verified) override {
    if (!Copy) host_.NoteVerdict(Line, Verified);
  }
  bool WholeDataSectors() const override { return Copy; }
  void NoteDataProblem(DataProblem Problem) override {
    if (!Copy) host_.NoteDataProblem(Problem);
  }
  bool MayReplaceTrackFiles() const override { return Copy || host_.MayReplaceTrackFiles(); }

 private:
  ConversionHost& host_;
  bool cancelled_ = false;
};

}  // namespace sorrelin
