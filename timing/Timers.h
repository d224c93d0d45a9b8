// The high-resolution timer: counter readings, elapsed ticks and their conversion to
// microseconds. The counter frequency is read once, at the first reading of the counter.
#pragma once

#include <cstdint>

#include "runtime/Exceptions.h"

// A counter reading; after TimerStop, the ticks elapsed since TimerStart.
using TimerStamp = int64_t;

class ETimers : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "ETimers"; }
};

// Counts per second; raises ETimers ("High resolution timer error") when the query fails.
int64_t HPFrequency();
// The current count; reads the frequency first when the timer is not ready yet.
int64_t HPCounter();
void TimerStart(TimerStamp& T);
void TimerStop(TimerStamp& T);
// T divided by the whole number of ticks per microsecond, truncated toward zero; raises
// EDivByZero when the counter runs slower than one tick per microsecond. It does not read the
// frequency: a timer must have been started first.
int64_t TimerMicroseconds(TimerStamp T);

// Where the counter comes from. QueryFrequency returns false when it fails.
struct CounterSource {
  bool (*QueryFrequency)(int64_t* CountsPerSecond);
  int64_t (*QueryCounter)();
};
CounterSource PlatformCounterSource();
// Replaces the counter source and makes the timer not ready again (for tests); returns the
// previous source.
CounterSource SetCounterSource(CounterSource Source);
