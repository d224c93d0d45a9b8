// ARMv8: register-to-register adds, one cycle of latency on every ARMv8 core. qemu-user runs
// arm64 programs here: there the chain's speed is the emulator's, so there is no measurement.
#include <fstream>
#include <string>

#include "timing/CoreClock.h"

namespace coreclock::platform {

// The count in one place: the loop below repeats its add this many times.
constexpr uint64_t Adds = 100;
const uint64_t AddsPerTurn = Adds;
const char* const Chain = "64-bit register adds (add x0, x0, x1)";

// An arm64 kernel names each core's implementer in /proc/cpuinfo; an emulator that runs an
// arm64 program on another processor shows that processor's instead.
bool Available(std::string* Why) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line))
    if (line.rfind("CPU implementer", 0) == 0) return true;
  *Why = "/proc/cpuinfo describes no ARM core, so this arm64 program runs under an emulator";
  return false;
}

void AddChain(uint64_t Turns) {
  uint64_t sum = 0;
  const uint64_t step = 1;
  asm volatile(
      "1:\n\t"
      ".rept %c[adds]\n\t"
      "add %[sum], %[sum], %[step]\n\t"
      ".endr\n\t"
      "subs %[turns], %[turns], #1\n\t"
      "b.ne 1b"
      : [sum] "+r"(sum), [turns] "+r"(Turns)
      : [step] "r"(step), [adds] "n"(Adds)
      : "cc");
}

}  // namespace coreclock::platform
