// 32-bit x86: register-to-register adds of 32 bits, which every x86 core since the Pentium Pro
// runs at one cycle of latency. Not adds of an immediate, which a core may fold while renaming.
#include "timing/CoreClock.h"

namespace coreclock::platform {

// Four times x86-64's chain: Windows' steady_clock (QueryPerformanceCounter) ticks at 10 MHz, so a
// chain of 40 microseconds at 3 GHz reads to a quarter of a per cent.
constexpr uint32_t Adds = 400;
const uint64_t AddsPerTurn = Adds;
const char* const Chain = "32-bit register adds (add %edx, %eax)";

bool Available(std::string*) { return true; }

void AddChain(uint64_t Turns) {
  uint32_t sum = 0, turns = static_cast<uint32_t>(Turns);
  const uint32_t step = 1;
  // The loop's count runs beside the chain: only the adds to sum depend on each other.
  asm volatile(
      "1:\n\t"
      ".rept %c[adds]\n\t"
      "addl %[step], %[sum]\n\t"
      ".endr\n\t"
      "decl %[turns]\n\t"
      "jnz 1b"
      : [sum] "+r"(sum), [turns] "+r"(turns)
      : [step] "r"(step), [adds] "n"(Adds)
      : "cc");
}

}  // namespace coreclock::platform
