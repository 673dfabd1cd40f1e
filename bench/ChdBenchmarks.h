// ChdBenchmarks: sorrelin-cli opening a CHD image, against what a user does without it:
// `chdman extractcd` of the same CHD, `cp` of the extracted image, and the removal of the
// extracted files. "Chd/<disc>" times both in rounds; its ratio "cli/extract+cp" is the figure
// to meet (the run's check of the CHD's checksum included).
#pragma once

#include <string>

#include "bench/BenchDisc.h"
#include "tests/support/TempDir.h"

namespace sorrelin::bench {

using testing::TempDir;

inline constexpr double kChdTarget = 1.15;
inline constexpr int kChdRounds = 5;

// Makes Scratch + Name + ".chd" of Disc with chdman createcd. Throws std::runtime_error.
std::string WriteChd(const TempDir& Scratch, const BenchDisc& Disc, const std::string& Name);

// Registers Chd/<Label>: sorrelin-cli CHD OUT against chdman extractcd, cp and rm, in rounds.
// Outputs go to Scratch's folder "out", removed and synced after each run.
void RegisterChdTiming(const TempDir& Scratch, const std::string& CliPath, const std::string& Chd,
                       const std::string& Label);

}  // namespace sorrelin::bench
