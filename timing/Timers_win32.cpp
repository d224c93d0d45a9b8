#include <windows.h>

#include "timing/Timers.h"

namespace {

bool PerformanceFrequency(int64_t* CountsPerSecond) {
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency)) return false;
  *CountsPerSecond = frequency.QuadPart;
  return true;
}

// The query's own result is ignored: it cannot fail once the frequency has been read.
int64_t PerformanceCounter() {
  LARGE_INTEGER now;
  now.QuadPart = 0;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

CounterSource PlatformCounterSource() { return {PerformanceFrequency, PerformanceCounter}; }
