// CliBenchmarks: sorrelin-cli, cp and cat as child processes.
#include "bench/CliBenchmarks.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "bench/ChildProcess.h"
#include "bench/PairedTiming.h"

namespace sorrelin::bench {

namespace {

// The resident set of the shared libraries' pages differs by some 60 KiB from run to run; the
// median of a few runs tells growth with the image from that.
constexpr int kMemoryRuns = 5;

// Takes a copy because it sorts. An even count averages the middle two: 1, 4, 6, 9 gives 5. Values
// must not be empty, which MeasureCli checks before calling.
double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// A child that fails has no meaningful time, so any status but 0 throws, including the -1 of a
// death by signal.
double TimedChild(const std::vector<std::string>& Argv, const ChildOptions& Options = {}) {
  const ChildRun run = RunChild(Argv, Options);
  if (run.ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
  return run.Seconds;
}

// Removes what a run wrote and puts the rest of the machine's writing on the disk, so that no
// run pays for the one before it.
void Tidy(const TempDir& Scratch) {
  // Emptying comes before the sync, so that data of deleted files still waiting in memory need not
  // be written out.
  Scratch.Empty("out");
  ::sync();
}

// Times sorrelin-cli against cp and cat on the same image. The lambdas only describe the runs;
// TryRounds gets them together with the clean-up and decides when each is called.
void CompareCli(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                const BenchDisc* Disc, ConversionSetting Setting, double Target) {
  const std::string out = Scratch->SubFolder("out");
  // The copy and the tracks both go into the folder that Tidy empties, so neither piles up from
  // run to run.
  const std::string copy = out + "copy.bin";
  const std::vector<std::string> cli = CliCommand(CliPath, *Disc, Setting, out + "track");
  std::vector<double> faults;
  const TimedRun measured = [&] {
    const ChildRun run = RunChild(cli);
    if (run.ExitStatus != 0) throw std::runtime_error("sorrelin-cli failed");
    // Collected here because a TimedRun hands back only the seconds.
    faults.push_back(static_cast<double>(run.PageFaults));
    return run.Seconds;
  };
  const std::vector<Yardstick> yardsticks = {
      {"cli/cp",
       [&] {
         // Without this option cp may share the image's blocks on a file system that can clone,
         // and would then be timed for copying no data.
         return TimedChild({"/usr/bin/cp", "--reflink=never", Disc->BinPath, copy});
       }},
      {"cli/cat",
       [&] {
         // Standard output goes to the copy file, so cat writes the image to disk as cp does;
         // false leaves memory sampling off, as it slows the child.
         return TimedChild({"/usr/bin/cat", Disc->BinPath}, {copy, false});
       }},
  };
  // Leaving here on failure also keeps the minimum below from being taken over an empty list.
  if (!TryRounds(State, measured, yardsticks, [&] { Tidy(*Scratch); })) return;
  State.SetBytesProcessed(State.iterations() * Disc->Bytes);
  State.counters["image_MB"] = static_cast<double>(Disc->Bytes) / 1e6;
  // The minimum is the run least disturbed by other activity.
  State.counters["page_faults"] = *std::min_element(faults.begin(), faults.end());
  State.counters["target"] = Target;
}

// Times the same conversion with and without the sector checks, and against cp. Setting must have
// Check on, or both command lines would skip the checks and the first ratio would say nothing.
void CompareChecks(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                   const BenchDisc* Disc, ConversionSetting Setting, double Target,
                   double NoCheckTarget) {
  const std::string out = Scratch->SubFolder("out");
  const std::string copy = out + "copy.bin";
  const std::vector<std::string> cli = CliCommand(CliPath, *Disc, Setting, out + "track");
  std::vector<std::string> unchecked = cli;
  // Goes right after the program path, ahead of the cue sheet and output arguments that end the
  // command.
  unchecked.insert(unchecked.begin() + 1, "--no-check");
  const TimedRun measured = [&] { return TimedChild(cli); };
  const std::vector<Yardstick> yardsticks = {
      {"cli/no-check", [&] { return TimedChild(unchecked); }},
      {"cli/cp",
       [&] {
         return TimedChild({"/usr/bin/cp", "--reflink=never", Disc->BinPath, copy});
       }},
  };
  if (!TryRounds(State, measured, yardsticks, [&] { Tidy(*Scratch); })) return;
  State.SetBytesProcessed(State.iterations() * Disc->Bytes);
  State.counters["image_MB"] = static_cast<double>(Disc->Bytes) / 1e6;
  State.counters["target"] = Target;
  State.counters["no_check_target"] = NoCheckTarget;
}

// Runs the conversion with memory sampling on. The time it shows includes the cost of that
// sampling, so it is not to be compared with the Cli timings.
void MeasureCli(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                const BenchDisc* Disc) {
  const std::vector<std::string> cli =
      CliCommand(CliPath, *Disc, AllSettings().front(), Scratch->SubFolder("out") + "track");
  std::vector<double> peaks;
  long faults = LONG_MAX;
  for (auto _ : State) {
    // The empty path sends standard output to /dev/null; true turns on sampling.
    const ChildRun run = RunChild(cli, {"", true});
    // Deleting and syncing can take longer than the conversion, so they stay off the clock. They
    // come before the status check, so a failed run is cleaned up as well.
    State.PauseTiming();
    Tidy(*Scratch);
    State.ResumeTiming();
    if (run.ExitStatus != 0) {
      State.SkipWithError("sorrelin-cli failed");
      break;
    }
    peaks.push_back(static_cast<double>(run.PeakKiB));
    faults = std::min(faults, run.PageFaults);
  }
  // Nothing was measured if the first run failed; the maximum and the median both need at least
  // one value.
  if (peaks.empty()) return;
  State.counters["peak_KiB"] = *std::max_element(peaks.begin(), peaks.end());
  State.counters["median_peak_KiB"] = Median(peaks);
  State.counters["page_faults"] = static_cast<double>(faults);
  State.counters["image_MB"] = static_cast<double>(Disc->Bytes) / 1e6;
}

}  // namespace

// Options come first, then the cue sheet, then the output prefix. A field at 0 adds no option and
// leaves the program's own default: Mode2 of 2 with Audio and Gaps at 0 adds only --mode2=2048
// from these three.
std::vector<std::string> CliCommand(const std::string& CliPath, const BenchDisc& Disc,
                                    const ConversionSetting& Setting, const std::string& Output) {
  std::vector<std::string> argv = {CliPath, "--quiet"};
  if (Setting.Mode2 == 1) argv.push_back("--psx");
  if (Setting.Mode2 == 2) argv.push_back("--mode2=2048");
  if (Setting.Audio == 1) argv.push_back("--cda");
  if (Setting.Gaps == 1) argv.push_back("--gaps=append");
  if (Setting.Gaps == 2) argv.push_back("--gaps=prepend");
  if (Setting.Cue) argv.push_back("--cue");
  if (!Setting.Check) argv.push_back("--no-check");
  argv.push_back(Disc.CuePath);
  argv.push_back(Output);
  return argv;
}

// The setting and path are copied into each benchmark, but Scratch and Disc are kept as pointers
// and used only when the benchmarks run, so both must outlive that run. Manual time reports the
// child's measured seconds instead of the whole loop with its yardsticks and tidying.
void RegisterCliTiming(const TempDir& Scratch, const std::string& CliPath, const BenchDisc& Disc,
                       const std::string& Label, const std::vector<ConversionSetting>& Settings,
                       double Target, int Rounds) {
  for (const ConversionSetting& setting : Settings)
    benchmark::RegisterBenchmark(("Cli/" + Label + "/" + setting.Name).c_str(), CompareCli,
                                 &Scratch, CliPath, &Disc, setting, Target)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Rounds);
}

// As with RegisterCliTiming, Scratch and Disc must live until the benchmarks have run. Rounds is
// the fixed iteration count.
void RegisterCheckTiming(const TempDir& Scratch, const std::string& CliPath, const BenchDisc& Disc,
                         const std::string& Label, const std::vector<ConversionSetting>& Settings,
                         double Target, double NoCheckTarget, int Rounds) {
  for (const ConversionSetting& setting : Settings)
    benchmark::RegisterBenchmark(("Checks/" + Label + "/" + setting.Name).c_str(), CompareChecks,
                                 &Scratch, CliPath, &Disc, setting, Target, NoCheckTarget)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Rounds);
}

// Each benchmark keeps a pointer to an element of Discs, so the vector must neither be destroyed
// nor resized before the run.
void RegisterCliMemory(const TempDir& Scratch, const std::string& CliPath,
                       const std::vector<BenchDisc>& Discs) {
  for (const BenchDisc& disc : Discs) {
    // Half a unit is added to round to the nearest: 1,999,200 bytes is named 2MB, and
    // 1,600,000,000 is 2GB. Discs that round alike get the same benchmark name.
    const std::string size = disc.Bytes >= 1'000'000'000
                                 ? std::to_string((disc.Bytes + 500'000'000) / 1'000'000'000) + "GB"
                                 : std::to_string((disc.Bytes + 500'000) / 1'000'000) + "MB";
    benchmark::RegisterBenchmark(("CliMemory/" + size).c_str(), MeasureCli, &Scratch, CliPath,
                                 &disc)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kMemoryRuns);
  }
}

}  // namespace sorrelin::bench
