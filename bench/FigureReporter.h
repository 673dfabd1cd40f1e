// FigureReporter: the console output of Google Benchmark, plus a summary at the end that puts
// the runs side by side: MB/s of every conversion and copy, the ratios the targets speak of
// (core / plain copy, window / core) and the peak memory of sorrelin-cli, each with its verdict.
//
// It knows runs by name: "Copy/<layout>", "Core/<layout>/<setting>",
// "Window/<layout>/<setting>" and "CliPeakMemory/<size>". Conversion and copy runs carry the
// counter "image_MB" (the image's size in 10^6 bytes); core and window runs carry their ratio,
// measured in pairs, as "core/copy" and "window/core"; memory runs carry "peak_KiB".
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
inline constexpr double kPeakMemoryTargetBytes = 8e6;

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
    std::vector<double> Ratios;   // the paired ratio, one entry per repetition
    double ImageMB = 0;
    double PeakKiB = 0;
  };

  std::vector<std::string> order_;  // names in the order they were registered
  std::map<std::string, Figure> figures_;
};

// Runs every registered benchmark (after benchmark::Initialize) through a FigureReporter and
// prints its summary. Returns 0: a missed target is a figure to read, not a failed run.
int RunAndSummarise();

}  // namespace sorrelin::bench
