// PairedTiming: steady-clock timing of both runs, the median of the per-pair ratios.
#include "bench/PairedTiming.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace sorrelin::bench {

namespace {

// Times a run against its yardsticks within the same benchmark iteration and reports the median of
// the per-iteration ratios, so one disturbed iteration hardly moves the figure. RunPaired takes
// the time of both callables itself through Seconds, while RunRounds relies on the seconds that
// each run returns. TryRounds wraps RunRounds and turns an exception from a run into a skipped
// benchmark.
double Seconds(const std::function<void()>& Run) {
  const auto start = std::chrono::steady_clock::now();
  Run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's order is kept. An even count averages the middle two: 1.3,
// 1.0, 1.2, 1.1 gives 1.15.
double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

}  // namespace

void RunPaired(benchmark::State& State, const std::function<void()>& Measured,
               const std::function<void()>& Yardstick, const std::function<void()>& Tidy,
               const std::string& RatioName) {
  std::vector<double> ratios;
  bool measuredFirst = true;
  for (auto _ : State) {
    double measured = 0, yardstick = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == measuredFirst)
        measured = Seconds(Measured);
      else
        yardstick = Seconds(Yardstick);
      Tidy();
    }
    measuredFirst = !measuredFirst;
    State.SetIterationTime(measured);
    // A yardstick time of zero would make the ratio infinite, so that pair is left out of the
    // median.
    if (yardstick > 0) ratios.push_back(measured / yardstick);
  }
  State.counters[RatioName] = Median(ratios);
}

void RunRounds(benchmark::State& State, const TimedRun& Measured,
               const std::vector<Yardstick>& Yardsticks, const std::function<void()>& Tidy) {
  const std::size_t runs = Yardsticks.size() + 1;  // run 0 is Measured
  std::vector<std::vector<double>> ratios(Yardsticks.size());
  std::vector<double> seconds(runs);
  std::size_t first = 0;
  for (auto _ : State) {
    for (std::size_t turn = 0; turn < runs; ++turn) {
      // With two yardsticks runs is 3, and first = 1 gives the order 1, 2, 0. Index 0 is Measured,
      // hence the offset of one between seconds and Yardsticks.
      const std::size_t which = (first + turn) % runs;
      seconds[which] = which == 0 ? Measured() : Yardsticks[which - 1].Run();
      Tidy();
    }
    first = (first + 1) % runs;
    State.SetIterationTime(seconds[0]);
    for (std::size_t i = 0; i < Yardsticks.size(); ++i)
      if (seconds[i + 1] > 0) ratios[i].push_back(seconds[0] / seconds[i + 1]);
  }
  for (std::size_t i = 0; i < Yardsticks.size(); ++i)
    State.counters[Yardsticks[i].RatioName] = Median(ratios[i]);
}

bool TryRounds(benchmark::State& State, const TimedRun& Measured,
               const std::vector<Yardstick>& Yardsticks, const std::function<void()>& Tidy) {
  Tidy();
  try {
    RunRounds(State, Measured, Yardsticks, Tidy);
  } catch (const std::exception& e) {
    State.SkipWithError(e.what());
    return false;
  }
  return true;
}

}  // namespace sorrelin::bench
