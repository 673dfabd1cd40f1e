// CliMemoryBenchmarks: the peak memory of sorrelin-cli converting a small and a full disc
// ("CliPeakMemory/<size>"), each run as a child process of its own.
#pragma once

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "tests/support/TempDir.h"

namespace sorrelin::bench {

using testing::TempDir;

// About 60 MB: a tenth of a disc, enough to tell growth with the image from a fixed cost.
inline constexpr std::int64_t kSmallDiscBytes = 60'000'000;

// Registers one benchmark per disc that runs CliPath on it (quiet, default settings) and
// reports the largest maximum resident set of its iterations as "peak_KiB". Track files go to
// Scratch's folder "out".
void RegisterCliMemory(const TempDir& Scratch, const std::string& CliPath,
                       const std::vector<BenchDisc>& Discs);

}  // namespace sorrelin::bench
