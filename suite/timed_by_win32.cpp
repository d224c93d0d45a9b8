// Windows: the real time. A thread's processor time there advances in whole clock ticks (15.6 ms
// on Windows, 10 ms under Wine), so a run of a few milliseconds would read 0 or a whole tick.
#include "suite/suite.h"

namespace suite {

bool UsesRealTime() { return true; }
const char* TimedBy() {
  return "real time (QueryPerformanceCounter): Windows counts a thread's processor time in whole clock ticks";
}

}  // namespace suite
