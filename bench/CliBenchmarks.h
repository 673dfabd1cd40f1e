// CliBenchmarks: sorrelin-cli as a user runs it, a process of its own per conversion.
// "Cli/<disc>/<setting>" times it against the two ways a shell copies the same image into the
// same folder, `cp --reflink=never` and `cat IMAGE > FILE`, in rounds; "CliMemory/<size>"
// takes its peak memory and page faults on images from 2 MB to 3 GB.
#pragma once

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/ConversionBenchmarks.h"
#include "tests/support/TempDir.h"

namespace sorrelin::bench {

// About 2 MB: a disc where start-up is most of the work.
inline constexpr std::int64_t kStartUpDiscBytes = 2'000'000;
// About 3 GB: more than any CD, to show that memory does not grow with the image.
inline constexpr std::int64_t kHugeDiscBytes = 3'000'000'000;

// Rounds of a timed comparison: enough for a median that other work on the machine does not
// move. The start-up disc is cheap and its times short, so it gets more.
inline constexpr int kCliRounds = 9;
inline constexpr int kStartUpRounds = 41;

// The command line of CliPath for Cue with Setting, writing to Output.
std::vector<std::string> CliCommand(const std::string& CliPath, const BenchDisc& Disc,
                                    const ConversionSetting& Setting, const std::string& Output);

// Registers Cli/<Label>/<setting> for each setting: sorrelin-cli, cp and cat in rounds, with
// the median ratios "cli/cp" and "cli/cat". Target is the cli/cp figure to meet. Track files
// and copies go to Scratch's folder "out", removed and synced after each run, outside the
// timing.
void RegisterCliTiming(const TempDir& Scratch, const std::string& CliPath, const BenchDisc& Disc,
                       const std::string& Label, const std::vector<ConversionSetting>& Settings,
                       double Target, int Rounds);

// Registers Checks/<Label>/<setting> for each setting: sorrelin-cli with its sector checks
// against the same run with --no-check ("cli/no-check", whose target is NoCheckTarget, 0 for
// none) and against cp ("cli/cp", whose target is Target), in rounds.
void RegisterCheckTiming(const TempDir& Scratch, const std::string& CliPath, const BenchDisc& Disc,
                         const std::string& Label, const std::vector<ConversionSetting>& Settings,
                         double Target, double NoCheckTarget, int Rounds);

// Registers CliMemory/<size> for each disc: its largest and its median peak memory
// ("peak_KiB", "median_peak_KiB") and its page faults ("page_faults", the fewest of its runs)
// over five runs with the default settings.
void RegisterCliMemory(const TempDir& Scratch, const std::string& CliPath,
                       const std::vector<BenchDisc>& Discs);

}  // namespace sorrelin::bench
