// Linux: Google Benchmark's default, the processor time of the thread, which leaves out the
// spells in which the processor ran another program.
#include "suite/suite.h"

namespace suite {

bool UsesRealTime() { return false; }
const char* TimedBy() { return "processor time (the thread's, from the kernel, in nanoseconds)"; }

}  // namespace suite
