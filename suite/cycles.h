#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace suite {

// Measures the core's clock before a benchmark's run, outside Google Benchmark's timing, and
// keeps the figure for CountCycles.
void ClockBeforeRun();
// Measures the clock again after the run and, where both measurements exist, gives the run two
// counters: core_ghz, the mean of the two, and cycles_per_byte, Google Benchmark's time
// per iteration at that clock over Len bytes. Where there is no measurement, neither.
void CountCycles(benchmark::State& state, uint32_t Len);

}  // namespace suite
