#include <time.h>

#include "timing/Timers.h"

namespace {

// The counter is CLOCK_MONOTONIC in nanoseconds, so it always runs at 10^9 counts per second;
// the resolution query only tells whether the clock is there at all.
bool MonotonicFrequency(int64_t* CountsPerSecond) {
  timespec resolution{};
  if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  *CountsPerSecond = 1000000000;
  return true;
}

int64_t MonotonicCounter() {
  timespec now{};
  // A clock that fails would give readings of nothing, and figures of 0 that look measured.
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) throw ETimers("High resolution timer error");
  // Wraps instead of overflowing, like any 64-bit counter.
  return static_cast<int64_t>(static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec));
}

}  // namespace

CounterSource PlatformCounterSource() { return {MonotonicFrequency, MonotonicCounter}; }
