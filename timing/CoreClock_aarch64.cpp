// ARMv8: chains of register-to-register adds (1 cycle of latency on every ARMv8 core) and of
// 64-bit multiplies (2 cycles on the fastest ARMv8 cores, more on others: there the chain reads the
// clock low and the adds decide). qemu-user runs arm64 programs here: there the chains' speed is
// the emulator's, so there is no measurement.
#include <fstream>
#include <string>

#include "timing/CoreClock.h"

namespace coreclock::platform {

namespace {

// The count in one place: each loop below repeats its instruction this many times.
constexpr uint64_t PerTurn = 100;

// Turns turns of PerTurn of Instruction, each on the one before's result with a fixed operand;
// the loop's count runs beside the chain.
#define HASHBENCH_CHAIN(Instruction, Start, Operand)                                                 \
  [](uint64_t Turns) {                                                                               \
    uint64_t value = Start;                                                                          \
    const uint64_t operand = Operand;                                                                \
    asm volatile("1:\n\t.rept %c[n]\n\t" Instruction " %[value], %[value], %[operand]\n\t.endr\n\t" \
                 "subs %[turns], %[turns], #1\n\tb.ne 1b"                                            \
                 : [value] "+r"(value), [turns] "+r"(Turns)                                          \
                 : [operand] "r"(operand), [n] "n"(PerTurn)                                          \
                 : "cc");                                                                            \
  }

// An arm64 kernel names each core's implementer in /proc/cpuinfo; an emulator that runs an
// arm64 program on another processor shows that processor's instead.
bool OnAnArmCore() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line))
    if (line.rfind("CPU implementer", 0) == 0) return true;
  return false;
}

}  // namespace

// 10 microseconds at 3 GHz: steady_clock's cost is tens of nanoseconds.
const uint64_t TimedCycles = 30000;

std::vector<Chain> Chains(std::string* Why) {
  if (!OnAnArmCore()) {
    *Why = "/proc/cpuinfo describes no ARM core, so this arm64 program runs under an emulator";
    return {};
  }
  return {{"64-bit register adds (add x0, x0, x1)", PerTurn, 1, HASHBENCH_CHAIN("add", 0, 1)},
          {"64-bit multiplies (mul x0, x0, x1)", PerTurn, 2, HASHBENCH_CHAIN("mul", 1, 3)}};
}

}  // namespace coreclock::platform
