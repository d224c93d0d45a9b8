// No chain for this processor: no figure is better than a wrong one.
#include "timing/CoreClock.h"

namespace coreclock::platform {

const uint64_t AddsPerTurn = 0;
const char* const Chain = "";

bool Available(std::string* Why) {
  *Why = "no chain of adds is written for this processor";
  return false;
}

void AddChain(uint64_t) {}

}  // namespace coreclock::platform
