// The measurement of one row, the same for every routine.
#pragma once

#include <cstdint>

#include "bench/OptimizationBarrier.h"
#include "bench/hashbench.h"
#include "timing/Timers.h"

// The procedure of every row: one warm-up computation, whose result is the row's hash, then
// Iterations timed ones. Between TimerStart and TimerStop there is nothing but the loop; the
// barriers make each turn compute the routine in full over the whole buffer.
template <class Routine>
void MeasureRow(const char* Label, const uint8_t* Buffer, uint32_t DataSize, TimerStamp& T,
                Routine Compute) {
  uint64_t hash = Compute(Buffer, DataSize);
  const int32_t iterations = Iterations;
  TimerStart(T);
  for (int32_t i = 0; i < iterations; ++i) {
    const uint8_t* data = Buffer;
    HideValue(data);
    const auto result = Compute(data, DataSize);
    UseValue(result);
    hash = result;
  }
  TimerStop(T);
  ReportResult(Label, hash, T);
}
