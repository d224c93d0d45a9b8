// No chain for this processor: no figure is better than a wrong one.
#include "timing/CoreClock.h"

namespace coreclock::platform {

const uint64_t TimedCycles = 0;  // no chain to time

std::vector<Chain> Chains(std::string* Why) {
  *Why = "no chain of instructions of known latency is written for this processor";
  return {};
}

}  // namespace coreclock::platform
