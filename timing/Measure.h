// The measurement of a routine over a buffer: one loop for the program's rows and the benchmark
// suite alike.
#pragma once

#include <cstdint>

#include "timing/OptimizationBarrier.h"
#include "timing/Timers.h"

// One call of Compute over the Len bytes at Data, as every timed loop makes it. The pointer is
// hidden before the call and the result used after it, so each turn computes the routine in full
// over the whole buffer: no turn is hoisted out of the loop, merged with another or dropped,
// although every turn gives the same value.
template <class Routine>
inline auto TimedCall(const Routine& Compute, const uint8_t* Data, uint32_t Len) {
  HideValue(Data);
  const auto result = Compute(Data, Len);
  UseValue(result);
  return result;
}

// One warm-up call, whose result is the hash, then Calls timed ones, whose results replace it.
// The warm-up goes through the same barriers: a plain call of a routine the compiler knows to be
// pure would be dropped, its result being overwritten by the loop's. Between TimerStart and
// TimerStop there is nothing but the loop; T then holds the elapsed ticks.
template <class Routine>
uint64_t Measure(TimerStamp& T, const uint8_t* Buffer, uint32_t Len, int32_t Calls, const Routine& Compute) {
  uint64_t hash = TimedCall(Compute, Buffer, Len);
  TimerStart(T);
  for (int32_t i = 0; i < Calls; ++i) hash = TimedCall(Compute, Buffer, Len);
  TimerStop(T);
  return hash;
}
