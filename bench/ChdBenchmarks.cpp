// ChdBenchmarks: the CHD run and chdman's extraction with a copy, as child processes.
#include "bench/ChdBenchmarks.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "bench/ChildProcess.h"
#include "bench/PairedTiming.h"

namespace sorrelin::bench {

namespace {

constexpr char kChdman[] = "/usr/bin/chdman";

// A child that fails, or that dies of a signal and so reports -1, raises an exception instead of
// yielding a time, so a broken run cannot pass for a fast one.
double TimedChild(const std::vector<std::string>& Argv) {
  const ChildRun run = RunChild(Argv);
  if (run.ExitStatus != 0) throw std::runtime_error(Argv[0] + " failed");
  return run.Seconds;
}

void CompareChd(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                std::string Chd) {
  const std::string out = Scratch->SubFolder("out");
  const TimedRun measured = [&] { return TimedChild({CliPath, "-q", Chd, out + "track"}); };
  const std::vector<Yardstick> yardsticks = {
      {"cli/extract+cp", [&] {
         const std::string cue = out + "extracted.cue", bin = out + "extracted.bin";
         double seconds = TimedChild({kChdman, "extractcd", "-i", Chd, "-o", cue, "-ob", bin});
         // With --reflink=never cp writes the bytes even where the file system could share the
         // blocks, so this is the cost of a real copy.
         seconds += TimedChild({"/usr/bin/cp", "--reflink=never", bin, out + "copy.bin"});
         // The removal happens in this process, so it gets a clock of its own and is added to the
         // seconds of the two children.
         const auto start = std::chrono::steady_clock::now();
         ::unlink(bin.c_str());
         ::unlink(cue.c_str());
         return seconds +
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
       }}};
  if (!TryRounds(State, measured, yardsticks, [&] {
        Scratch->Empty("out");
        ::sync();
      }))
    return;
  State.counters["target"] = kChdTarget;
}

}  // namespace

std::string WriteChd(const TempDir& Scratch, const BenchDisc& Disc, const std::string& Name) {
  const std::string chd = Scratch / (Name + ".chd");
  TimedChild({kChdman, "createcd", "-f", "-i", Disc.CuePath, "-o", chd});
  ::sync();
  return chd;
}

void RegisterChdTiming(const TempDir& Scratch, const std::string& CliPath, const std::string& Chd,
                       const std::string& Label) {
  // Only the address of Scratch is kept, and CompareChd runs later, with the other benchmarks, so
  // the folder must outlive that run. The two strings are copied.
  benchmark::RegisterBenchmark(("Chd/" + Label).c_str(), CompareChd, &Scratch, CliPath, Chd)
      ->UseManualTime()
      ->Iterations(kChdRounds)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace sorrelin::bench
