// CliMemoryBenchmarks: sorrelin-cli under wait4.
#include "bench/CliMemoryBenchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/ChildPeakMemory.h"

namespace sorrelin::bench {

namespace {

// Keeps the largest peak of the iterations, since each child has a maximum of its own and a sum
// would mean nothing.
void MeasureCli(benchmark::State& State, const TempDir* Scratch, std::string CliPath,
                const BenchDisc* Disc) {
  const std::string output = Scratch->SubFolder("out") + "track";
  long peak = 0;
  for (auto _ : State) {
    const ChildRun run = RunChild({CliPath, "--quiet", Disc->CuePath, output});
    State.PauseTiming();
    Scratch->Empty("out");
    State.ResumeTiming();
    // Checked after the folder is emptied, so a failed run does not leave its files to the next
    // one, and its peak is not counted.
    if (run.ExitStatus != 0) {
      State.SkipWithError("sorrelin-cli failed");
      break;
    }
    peak = std::max(peak, run.PeakKiB);
  }
  State.counters["peak_KiB"] = static_cast<double>(peak);
  State.counters["image_MB"] = static_cast<double>(Disc->Bytes) / 1e6;
}

}  // namespace

void RegisterCliMemory(const TempDir& Scratch, const std::string& CliPath,
                       const std::vector<BenchDisc>& Discs) {
  for (const BenchDisc& disc : Discs) {
    // Half a million added first rounds to the nearest megabyte: 1'500'000 bytes gives 2MB.
    const std::string size = std::to_string((disc.Bytes + 500'000) / 1'000'000) + "MB";
    // Scratch and the disc are held by address, so both must outlive the run.
    benchmark::RegisterBenchmark(("CliPeakMemory/" + size).c_str(), MeasureCli, &Scratch, CliPath,
                                 &disc)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
}

}  // namespace sorrelin::bench
