// No chain for this processor: no figure is better than a wrong one.
#include "timing/CoreClock.h"

namespace coreclock::platform {

std::vector<Chain> Chains(std::string* Why) {
  *Why = "no chain of instructions of known latency is written for this processor";
  return {};
}

}  // namespace coreclock::platform
