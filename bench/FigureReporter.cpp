// FigureReporter: collects per-iteration times by run name and prints the comparisons.
#include "bench/FigureReporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace sorrelin::bench {

namespace {

bool StartsWith(const std::string& Text, const std::string& Prefix) {
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

std::string Line(const char* Format, const std::string& Name, double A, double B, double Target,
                 bool Met) {
  char text[256];
  std::snprintf(text, sizeof text, Format, Name.c_str(), A, B, Target, Met ? "met" : "MISSED");
  return text;
}

}  // namespace

FigureReporter::FigureReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void FigureReporter::ReportRuns(const std::vector<Run>& Reports) {
  ConsoleReporter::ReportRuns(Reports);
  for (const Run& run : Reports) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    const std::string name = run.run_name.function_name;
    if (!figures_.count(name)) {
      order_.push_back(name);
      figures_[name].Family = run.family_index;
      std::stable_sort(order_.begin(), order_.end(), [this](const auto& A, const auto& B) {
        return figures_.at(A).Family < figures_.at(B).Family;
      });
    }
    Figure& figure = figures_[name];
    figure.Seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    if (auto it = run.counters.find("image_MB"); it != run.counters.end())
      figure.ImageMB = it->second.value;
    for (const char* ratio : {"core/copy", "window/core"})
      if (auto it = run.counters.find(ratio); it != run.counters.end())
        figure.Ratios.push_back(it->second.value);
    if (auto it = run.counters.find("peak_KiB"); it != run.counters.end())
      figure.PeakKiB = std::max(figure.PeakKiB, it->second.value);
  }
}

bool FigureReporter::PrintSummary(std::ostream& Out) const {
  bool allMet = true;
  Out << "\nSummary (MB = 10^6 bytes of BIN image; ratios of times measured in alternation, "
         "median)\n";
  std::vector<std::pair<std::string, double>> memory;
  for (const std::string& name : order_) {
    const Figure& figure = figures_.at(name);
    const double seconds = Median(figure.Seconds);
    if (StartsWith(name, "CliPeakMemory/")) {
      memory.emplace_back(name, figure.PeakKiB);
      continue;
    }
    if (seconds <= 0 || figure.ImageMB <= 0) continue;
    const double rate = figure.ImageMB / seconds;
    char text[256];
    if (!figure.Ratios.empty()) {
      const bool core = StartsWith(name, "Core/");
      const double ratio = Median(figure.Ratios);
      const double target = core ? kCoreOverCopyTarget : kWindowOverCoreTarget;
      const bool met = ratio <= target;
      allMet = allMet && met;
      Out << Line(core ? "  %-36s %8.0f MB/s   core/copy   %.3f (target <= %.2f: %s)\n"
                       : "  %-36s %8.0f MB/s   window/core %.3f (target <= %.2f: %s)\n",
                  name, rate, ratio, target, met);
    } else {
      std::snprintf(text, sizeof text, "  %-36s %8.0f MB/s\n", name.c_str(), rate);
      Out << text;
    }
  }
  if (!memory.empty()) {
    Out << "Peak memory of sorrelin-cli (maximum resident set)\n";
    double smallest = memory.front().second, largest = smallest;
    for (const auto& [name, kib] : memory) {
      char text[256];
      std::snprintf(text, sizeof text, "  %-36s %8.0f KiB (%.2f MB)\n", name.c_str(), kib,
                    kib * 1024 / 1e6);
      Out << text;
      smallest = std::min(smallest, kib);
      largest = std::max(largest, kib);
    }
    // Flat: the large image may not cost more than a few pages over the small one.
    const bool flat = largest - smallest <= 64;
    const bool small = largest * 1024 < kPeakMemoryTargetBytes;
    allMet = allMet && flat && small;
    char text[256];
    std::snprintf(text, sizeof text,
                  "  growth with the image %.0f KiB (target: flat, <= 64 KiB: %s); "
                  "largest %.2f MB (target < 8 MB: %s)\n",
                  largest - smallest, flat ? "met" : "MISSED", largest * 1024 / 1e6,
                  small ? "met" : "MISSED");
    Out << text;
  }
  Out << (allMet ? "All targets met.\n" : "Some targets MISSED.\n");
  return allMet;
}

int RunAndSummarise() {
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(std::cout);
  std::cout.flush();
  return 0;
}

}  // namespace sorrelin::bench
