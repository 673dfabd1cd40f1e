// PairedTiming: times a run against its yardstick in alternation, one of each per benchmark
// iteration, so that both see the same machine. Other work on a shared machine shifts both
// alike and leaves the ratio of each pair nearly untouched, where two benchmarks run one after
// the other can differ by a fifth for no reason of their own.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace sorrelin::bench {

// For a benchmark registered with UseManualTime: every iteration runs Measured and Yardstick
// once each (taking turns at going first) with Tidy after each, outside the timing. The
// iteration time is Measured's; the counter RatioName is the median of Measured / Yardstick
// over the iterations.
void RunPaired(benchmark::State& State, const std::function<void()>& Measured,
               const std::function<void()>& Yardstick, const std::function<void()>& Tidy,
               const std::string& RatioName);

// A run that times itself (a child process measured from its start to its end): returns its
// seconds.
using TimedRun = std::function<double()>;

struct Yardstick {
  std::string RatioName;  // the counter: "cli/cp", ...
  TimedRun Run;
};

// For a benchmark registered with UseManualTime: every iteration is a round that runs Measured
// and each yardstick once (in an order that rotates from round to round) with Tidy after each,
// outside the timing. The iteration time is Measured's; each yardstick's counter is the median
// over the rounds of Measured / that yardstick in the same round.
void RunRounds(benchmark::State& State, const TimedRun& Measured,
               const std::vector<Yardstick>& Yardsticks, const std::function<void()>& Tidy);

// RunRounds after a first Tidy, as a benchmark's body runs it: false, with the benchmark skipped
// under the error's message, when a run fails.
bool TryRounds(benchmark::State& State, const TimedRun& Measured,
               const std::vector<Yardstick>& Yardsticks, const std::function<void()>& Tidy);

}  // namespace sorrelin::bench
