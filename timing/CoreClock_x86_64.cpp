// x86-64: register-to-register adds, which every x86-64 core runs at one cycle of latency. Not
// adds of an immediate, which a core may fold while renaming.
#include "timing/CoreClock.h"

namespace coreclock::platform {

// The count in one place: the loop below repeats its add this many times.
constexpr uint64_t Adds = 100;
const uint64_t AddsPerTurn = Adds;
const char* const Chain = "64-bit register adds (add %rdx, %rax)";

bool Available(std::string*) { return true; }

void AddChain(uint64_t Turns) {
  uint64_t sum = 0;
  const uint64_t step = 1;
  // The loop's count runs beside the chain: only the adds to sum depend on each other.
  asm volatile(
      "1:\n\t"
      ".rept %c[adds]\n\t"
      "addq %[step], %[sum]\n\t"
      ".endr\n\t"
      "decq %[turns]\n\t"
      "jnz 1b"
      : [sum] "+r"(sum), [turns] "+r"(Turns)
      : [step] "r"(step), [adds] "n"(Adds)
      : "cc");
}

}  // namespace coreclock::platform
