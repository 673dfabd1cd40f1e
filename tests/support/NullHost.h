// NullHost: a user interface that answers what a run asks (the cue sheet, the output name, the
// settings) and ignores everything it shows. Benchmarks run through it to measure the
// conversion alone (the per-sector calls still go through the interface); FakeHost builds on it.
#pragma once

#include <optional>
#include <string>

#include "conversion/host/ConversionHost.h"

namespace sorrelin::testing {

class NullHost : public SilentHost {
 public:
  NullHost() = default;
  NullHost(std::string Cue, std::string Output, int Mode2, int Audio)
      : CueName(std::move(Cue)),
        OutputAnswer(std::move(Output)),
        Mode2Index(Mode2),
        AudioIndex(Audio) {}

  // Answers of the user. The settings as the Options window's item indexes: Mode2Index 0 is
  // "Leave at 2352", 1 "Truncate to 2336 for PSX", 2 "Extract 2048 for mounting"; AudioIndex 0
  // "Convert to WAV", 1 "Convert to CDA", 2 "Convert to FLAC", 3 "Convert to WavPack"; GapIndex 0
  // "Leave out", 1 "Append to previous track", 2 "Prepend to next track"; WriteCue "Write a cue
  // sheet for the tracks".
  std::string CueName;
  std::string OutputAnswer;
  int Mode2Index = 0;
  int AudioIndex = 0;
  int GapIndex = 0;
  bool WriteCue = false;
  int Level = 5;                          // FLAC's
  std::string Names = "{base}_Track{n}";  // the template of the track files' names

  std::string CueSheetPath() const override { return CueName; }
  std::string OutputName() const override { return OutputAnswer; }
  std::optional<std::string> GivenImageLocation(const ImageRequest&) const override {
    return std::nullopt;
  }
  std::optional<std::string> AskImageLocation(const ImageRequest&) override { return std::nullopt; }
  Mode2Setting Mode2() const override {
    if (Mode2Index == 2) return Mode2Setting::Extract2048;
    return Mode2Index == 0 ? Mode2Setting::Keep2352 : Mode2Setting::Truncate2336;
  }
  AudioSetting Audio() const override { return static_cast<AudioSetting>(AudioIndex); }
  int FlacLevel() const override { return Level; }
  std::string NameTemplate() const override { return Names; }
  GapSetting Gaps() const override {
    return GapIndex == 1   ? GapSetting::Append
           : GapIndex == 2 ? GapSetting::Prepend
                           : GapSetting::LeaveOut;
  }
  bool WriteCueSheet() const override { return WriteCue; }
};

}  // namespace sorrelin::testing
