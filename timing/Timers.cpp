#include "timing/Timers.h"

namespace {

CounterSource& Source() {
  static CounterSource source = PlatformCounterSource();
  return source;
}

bool TimerReady = false;
int64_t TicksPerMicrosecond = 0;

void InitTimer() {
  const int64_t frequency = HPFrequency();
  // The whole number of ticks per microsecond, not the exact ratio: 3.5 MHz gives 3.
  TicksPerMicrosecond = frequency / 1000000;
  TimerReady = true;
}

}  // namespace

int64_t HPFrequency() {
  int64_t frequency = 0;
  if (!Source().QueryFrequency(&frequency)) throw ETimers("High resolution timer error");
  return frequency;
}

int64_t HPCounter() {
  if (!TimerReady) InitTimer();
  return Source().QueryCounter();
}

void TimerStart(TimerStamp& T) { T = HPCounter(); }

// A two's-complement subtraction: a counter that wraps still gives the ticks in between.
void TimerStop(TimerStamp& T) {
  T = static_cast<TimerStamp>(static_cast<uint64_t>(HPCounter()) - static_cast<uint64_t>(T));
}

int64_t TimerMicroseconds(TimerStamp T) {
  if (TicksPerMicrosecond == 0) throw EDivByZero();
  return T / TicksPerMicrosecond;
}

CounterSource SetCounterSource(CounterSource NewSource) {
  const CounterSource old = Source();
  Source() = NewSource;
  TimerReady = false;
  TicksPerMicrosecond = 0;
  return old;
}
