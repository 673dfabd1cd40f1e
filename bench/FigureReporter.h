// FigureReporter: the console output of Google Benchmark, plus a summary at the end that puts
// the runs side by side: MB/s of every conversion and copy, the ratios the targets speak of
// and the peak memory and page faults of sorrelin-cli, each with its verdict.
//
// It knows runs by name: "Copy/<layout>", "Core/<layout>/<setting>", "Cli/<disc>/<setting>",
// "Rip/<format>", "Window/<platform>/<layout>/<setting>",
// "WindowProcess/<platform>/<disc>/<setting>", "CliMemory/<size>" and
// "CliImages/<images>". Conversion and copy runs carry the counter "image_MB" (the image's size
// in 10^6 bytes); ratios measured in alternation are counters named "<measured>/<yardstick>"
// ("core/copy", "cli/cp", "cli/cat", "window/core", "window/cli", "cli/decoder",
// "motorola/binary", "cli/onebin"); a Cli or Rip run carries its cli/cp or cli/decoder target as
// "target"; memory runs carry "peak_KiB", "median_peak_KiB" and "page_faults"; image-set runs
// "peak_KiB" (when weighed), "page_faults" and "seconds".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sorrelin::bench {

inline constexpr double kCoreOverCopyTarget = 1.15;
inline constexpr double kWindowOverCoreTarget = 1.4;
inline constexpr double kWindowOverCliTarget = 1.2;
inline constexpr double kPeakMemoryTargetBytes = 3e6;
// Growth of the median peak from the smallest image to the largest that still counts as flat.
inline constexpr double kFlatMemoryKiB = 64;
inline constexpr double kStartUpFaultsTarget = 200;

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  FigureReporter();
  void ReportRuns(const std::vector<Run>& Reports) override;
  // Prints the summary of every run reported so far; false when a target was missed.
  bool PrintSummary(std::ostream& Out) const;

 private:
  struct Figure {
    std::int64_t Family = 0;      // registration order
    std::vector<double> Seconds;  // time per iteration, one entry per repetition
    std::map<std::string, std::vector<double>> Ratios;  // one entry per repetition
    double ImageMB = 0;
    double Target = 0;         // of a Cli run's cli/cp
    double NoCheckTarget = 0;  // of a Checks run's cli/no-check; 0 when it is there to be read
    double PeakKiB = 0;
    double MedianPeakKiB = 0;
    double PageFaults = -1;
    double MedianSeconds = -1;  // of a CliImages run
  };

  bool PrintImageSets(std::ostream& Out) const;

  std::vector<std::string> order_;  // names in the order they were registered
  std::map<std::string, Figure> figures_;
};

// Runs every registered benchmark (after benchmark::Initialize) through a FigureReporter and
// prints its summary. Returns 0: a missed target is a figure to read, not a failed run.
int RunAndSummarise();

}  // namespace sorrelin::bench
