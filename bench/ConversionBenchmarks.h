// ConversionBenchmarks: the benchmarks over the two 600 MB discs that both benchmark programs
// run: the plain copy of each image ("Copy/<layout>") and the whole conversion through the core
// with a host that does nothing ("Core/<layout>/<setting>"), for each of the four settings and
// for the gaps appended and the cue sheet written, each conversion paired with a plain copy for
// the ratio core/copy.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "tests/support/TempDir.h"

namespace sorrelin::bench {

using testing::TempDir;

// About 600 MB: a full CD's worth of raw sectors.
inline constexpr std::int64_t kFullDiscBytes = 600'000'000;

struct ConversionSetting {
  int Mode2;         // 0 = "Leave at 2352", 1 = "Truncate to 2336 for PSX", 2 = "Extract 2048"
  int Audio;         // 0 = "Convert to WAV", 1 = "Convert to CDA"
  const char* Name;  // "Keep2352/WAV", ...
  int Gaps = 0;      // 0 = "Leave out", 1 = "Append to previous track", 2 = "Prepend to next track"
  bool Cue = false;  // "Write a cue sheet for the tracks"
  bool Check = true;  // "Check data sectors" (sorrelin-cli only: --no-check)
};

// The four combinations of the two settings of the CDRWIN page, the Tracks page's at their
// defaults.
const std::vector<ConversionSetting>& AllSettings();
// The defaults but for one setting of the Tracks page each: the gaps appended (every audio
// track then reads its follower's gap), and the cue sheet written.
const std::vector<ConversionSetting>& TracksSettings();
// "Leave at 2352" as WAV and as CDA without the sector checks: the data track is then copied
// as it lies in the image.
const std::vector<ConversionSetting>& UncheckedSettings();

// Writes the mixed-mode and the PlayStation-style disc of kFullDiscBytes into Scratch.
std::vector<BenchDisc> WriteFullDiscs(const TempDir& Scratch);

// Registers Copy/<layout> for Disc: the plain copy of its image.
void RegisterCopy(const TempDir& Scratch, const BenchDisc& Disc);

// Registers Copy/<layout> and Core/<layout>/<setting> for every disc. Track files go to
// Scratch's folder "out" and are removed after each iteration, outside the timing.
void RegisterCopyAndCore(const TempDir& Scratch, const std::vector<BenchDisc>& Discs);

// The settings every conversion benchmark shares: milliseconds, at least two seconds.
benchmark::internal::Benchmark* ConversionTiming(benchmark::internal::Benchmark* Bench);

}  // namespace sorrelin::bench
