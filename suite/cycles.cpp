// The suite's clock counters: the core's clock around each run, and cycles per byte from it.
#include "suite/cycles.h"

#include <optional>

#include "timing/CoreClock.h"

namespace suite {

namespace {
// The clock before the current run's loop: benchmarks run one at a time, on one thread.
std::optional<double> clock_before;
}  // namespace

void ClockBeforeRun() { clock_before = coreclock::MeasureHz(); }

void CountCycles(benchmark::State& state, uint32_t Len) {
  const std::optional<double> before = clock_before, after = coreclock::MeasureHz();
  clock_before.reset();
  if (!before || !after) return;
  const double hz = (*before + *after) / 2;
  state.counters["core_ghz"] = benchmark::Counter(hz / 1e9);
  // Len / hz per iteration, times the iterations, over the run's time, inverted: the time of
  // one iteration in cycles per byte. Google Benchmark divides a rate by the same time as
  // bytes_per_second, the processor time (the real time only for UseRealTime, which the suite
  // does not use).
  state.counters["cycles_per_byte"] =
      benchmark::Counter(Len / hz, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace suite
