// PairedTiming: steady-clock timing of both runs, the median of the per-pair ratios.
#include "bench/PairedTiming.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace sorrelin::bench {

namespace {

double Seconds(const std::function<void()>& Run) {
  const auto start = std::chrono::steady_clock::now();
  Run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    if (yardstick > 0) ratios.push_back(measured / yardstick);
  }
  State.counters[RatioName] = Median(ratios);
}

}  // namespace sorrelin::bench
