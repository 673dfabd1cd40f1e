// FigureReporter: collects per-iteration times by run name and prints the comparisons.
#include "bench/FigureReporter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "bench/ImageSetBenchmarks.h"

namespace sorrelin::bench {

namespace {

// A Text shorter than Prefix compares as unequal, so it needs no length check.
bool StartsWith(const std::string& Text, const std::string& Prefix) {
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// Takes a copy, since it sorts. {3, 1, 2} gives 2 and {4, 1, 2, 3} gives 2.5; an empty list gives
// 0, which PrintSummary treats as no time measured.
double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

const char* Verdict(bool Met) { return Met ? "met" : "MISSED"; }

// The target of a ratio; 0 when it is there to be read, not met.
double TargetOf(const std::string& Ratio, double CliTarget, double NoCheckTarget) {
  if (Ratio == "core/copy") return kCoreOverCopyTarget;
  if (Ratio == "cli/cp" || Ratio == "cli/decoder" || Ratio == "cli/flac") return CliTarget;
  if (Ratio == "window/core") return kWindowOverCoreTarget;
  if (Ratio == "window/cli") return kWindowOverCliTarget;
  if (Ratio == "motorola/binary") return kMotorolaOverBinaryTarget;
  if (Ratio == "cli/no-check") return NoCheckTarget;
  return 0;
}

}  // namespace

// Colour is for a terminal only, so output sent to a file or a pipe holds no escape codes.
FigureReporter::FigureReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

// The library hands over finished runs in batches. The base class prints them as usual, then their
// figures are gathered under the benchmark's name for PrintSummary.
void FigureReporter::ReportRuns(const std::vector<Run>& Reports) {
  ConsoleReporter::ReportRuns(Reports);
  for (const Run& run : Reports) {
    // Aggregate rows would count the same measurements twice, failed runs have no valid time, and
    // zero iterations would divide by zero below.
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    // This is the registered name without suffixes such as the iteration count, so repeated runs
    // of one benchmark fall into one Figure.
    const std::string name = run.run_name.function_name;
    if (!figures_.count(name)) {
      order_.push_back(name);
      figures_[name].Family = run.family_index;
      // Keeps the summary in order of registration even if runs arrive in another order: families
      // 0, 2, then 1 end up as 0, 1, 2. The sort reads figures_ through at(), so the new name must
      // have its entry and its Family first.
      std::stable_sort(order_.begin(), order_.end(), [this](const auto& A, const auto& B) {
        return figures_.at(A).Family < figures_.at(B).Family;
      });
    }
    Figure& figure = figures_[name];
    // The accumulated time covers the whole run: 10 s over 5 iterations is stored as 2 s.
    figure.Seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    for (const auto& [counter, value] : run.counters) {
      if (counter == "image_MB") figure.ImageMB = value.value;
      if (counter == "target") figure.Target = value.value;
      if (counter == "no_check_target") figure.NoCheckTarget = value.value;
      // Across repeated runs the highest peak is kept, while the plain counters around it keep the
      // value of the last run.
      if (counter == "peak_KiB") figure.PeakKiB = std::max(figure.PeakKiB, value.value);
      if (counter == "median_peak_KiB") figure.MedianPeakKiB = value.value;
      if (counter == "page_faults") figure.PageFaults = value.value;
      if (counter == "seconds") figure.MedianSeconds = value.value;
      // A slash in the name marks a counter as a ratio, such as "cli/cp". Its values are
      // collected, one for each run, and their median is taken in the summary.
      if (counter.find('/') != std::string::npos) figure.Ratios[counter].push_back(value.value);
    }
  }
}

// Prints the timings, then the memory figures, then the sheets of many images. The result is false
// as soon as one judged figure misses its target.
bool FigureReporter::PrintSummary(std::ostream& Out) const {
  bool allMet = true;
  char text[512];
  Out << "\nSummary (MB = 10^6 bytes of BIN image; ratios of times measured in alternation, "
         "median)\n";
  std::vector<const std::pair<const std::string, Figure>*> memory;
  for (const std::string& name : order_) {
    const auto& entry = *figures_.find(name);
    const Figure& figure = entry.second;
    if (StartsWith(name, "CliMemory/")) {
      memory.push_back(&entry);
      continue;
    }
    if (StartsWith(name, "CliImages/")) continue;
    const double seconds = Median(figure.Seconds);
    // Without a time and an image size there is no MB/s to show, so the whole line is left out,
    // ratios included.
    if (seconds <= 0 || figure.ImageMB <= 0) continue;
    std::snprintf(text, sizeof text, "  %-46s %6.0f MB/s", name.c_str(), figure.ImageMB / seconds);
    Out << text;
    for (const auto& [ratio, values] : figure.Ratios) {
      const double value = Median(values);
      const double target = TargetOf(ratio, figure.Target, figure.NoCheckTarget);
      if (target <= 0) {
        std::snprintf(text, sizeof text, "   %s %.3f", ratio.c_str(), value);
      } else {
        // Compares the unrounded median, so 1.0504 against 1.05 is a miss although it prints as
        // 1.050.
        const bool met = value <= target;
        allMet = allMet && met;
        std::snprintf(text, sizeof text, "   %s %.3f (<= %.2f: %s)", ratio.c_str(), value, target,
                      Verdict(met));
      }
      Out << text;
    }
    Out << "\n";
  }
  if (!memory.empty()) {
    Out << "sorrelin-cli: peak memory (maximum resident set) and page faults\n";
    double largest = 0;
    // Both start from the first entry; a start at 0 would hold the smallest median there and make
    // the growth look too large.
    double smallestMedian = memory.front()->second.MedianPeakKiB, largestMedian = smallestMedian;
    for (const auto* entry : memory) {
      const Figure& figure = entry->second;
      std::snprintf(text, sizeof text,
                    "  %-46s %8.0f KiB (%.2f MB), median %.0f KiB %8.0f page faults\n",
                    entry->first.c_str(), figure.PeakKiB, figure.PeakKiB * 1024 / 1e6,
                    figure.MedianPeakKiB, figure.PageFaults);
      Out << text;
      largest = std::max(largest, figure.PeakKiB);
      smallestMedian = std::min(smallestMedian, figure.MedianPeakKiB);
      largestMedian = std::max(largestMedian, figure.MedianPeakKiB);
    }
    // Growth is judged on medians, which one odd run hardly moves, and the size limit on the
    // highest peak seen. The spread is taken between the extremes, whichever images they came
    // from.
    const bool flat = largestMedian - smallestMedian <= kFlatMemoryKiB;
    const bool small = largest * 1024 <= kPeakMemoryTargetBytes;
    // The smallest image is there for start-up: its run is little else.
    const double startUpFaults = memory.front()->second.PageFaults;
    // Takes the first CliMemory entry for the smallest image, which holds because main lists the
    // small disc first and order_ follows registration. A negative count fails.
    const bool fewFaults = startUpFaults >= 0 && startUpFaults <= kStartUpFaultsTarget;
    allMet = allMet && flat && small && fewFaults;
    std::snprintf(
        text, sizeof text,
        "  growth of the median with the image %.0f KiB (flat, <= %.0f KiB: %s); largest %.2f MB "
        "(<= %.0f MB: %s); start-up page faults %.0f (<= %.0f: %s)\n",
        largestMedian - smallestMedian, kFlatMemoryKiB, Verdict(flat), largest * 1024 / 1e6,
        kPeakMemoryTargetBytes / 1e6, Verdict(small), startUpFaults, kStartUpFaultsTarget,
        Verdict(fewFaults));
    Out << text;
  }
  // The call has to stand on the left of &&: the other way round, an earlier miss would skip it
  // and its section would not be printed.
  allMet = PrintImageSets(Out) && allMet;
  Out << (allMet ? "All targets met.\n" : "Some targets MISSED.\n");
  return allMet;
}

// The CliImages runs: peak memory and page faults flat in the number of images, and the
// largest sheets' time.
bool FigureReporter::PrintImageSets(std::ostream& Out) const {
  bool allMet = true;
  bool any = false;
  char text[512];
  for (const std::string& name : order_) {
    if (!StartsWith(name, "CliImages/")) continue;
    // The heading waits for the first matching name, so a run without CliImages benchmarks prints
    // nothing here and returns true.
    if (!any) Out << "sorrelin-cli over sheets of many images\n";
    any = true;
    const Figure& figure = figures_.at(name);
    // Ten is the length of "CliImages/", and stoi reads the digits after it: "CliImages/1000"
    // gives 1000. A name without a number there would throw. Sheets of kTimedImages or more are
    // judged on time, smaller ones on peak memory and page faults.
    if (std::stoi(name.substr(10)) >= kTimedImages) {
      const bool met = figure.MedianSeconds <= kManyImagesSecondsTarget;
      std::snprintf(text, sizeof text, "  %-46s %8.2f s (<= %.0f s: %s) %8.0f page faults\n",
                    name.c_str(), figure.MedianSeconds, kManyImagesSecondsTarget, Verdict(met),
                    figure.PageFaults);
      allMet = allMet && met;
    } else {
      const bool small = figure.PeakKiB * 1024 <= kImagesPeakTargetBytes;
      const bool few = figure.PageFaults <= kImagesFaultsTarget;
      std::snprintf(text, sizeof text,
                    "  %-46s %8.0f KiB (%.2f MB, <= %.0f MB: %s) %6.0f page faults (<= %.0f: %s)\n",
                    name.c_str(), figure.PeakKiB, figure.PeakKiB * 1024 / 1e6,
                    kImagesPeakTargetBytes / 1e6, Verdict(small), figure.PageFaults,
                    kImagesFaultsTarget, Verdict(few));
      allMet = allMet && small && few;
    }
    Out << text;
  }
  return allMet;
}

int RunAndSummarise() {
  FigureReporter reporter;
  // The reporter takes the place of the library's own console output, and it has gathered its
  // figures only once this call returns, so the summary must come after it.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(std::cout);
  std::cout.flush();
  return 0;
}

}  // namespace sorrelin::bench
