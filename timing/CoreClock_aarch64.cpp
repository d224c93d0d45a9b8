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

void Adds(uint64_t Turns) {
  uint64_t value = 0;
  const uint64_t step = 1;
  asm volatile(
      "1:\n\t"
      ".rept %c[n]\n\t"
      "add %[value], %[value], %[step]\n\t"
      ".endr\n\t"
      "subs %[turns], %[turns], #1\n\t"
      "b.ne 1b"
      : [value] "+r"(value), [turns] "+r"(Turns)
      : [step] "r"(step), [n] "n"(PerTurn)
      : "cc");
}

void Multiplies(uint64_t Turns) {
  uint64_t value = 1;
  const uint64_t factor = 3;
  asm volatile(
      "1:\n\t"
      ".rept %c[n]\n\t"
      "mul %[value], %[value], %[factor]\n\t"
      ".endr\n\t"
      "subs %[turns], %[turns], #1\n\t"
      "b.ne 1b"
      : [value] "+r"(value), [turns] "+r"(Turns)
      : [factor] "r"(factor), [n] "n"(PerTurn)
      : "cc");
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

std::vector<Chain> Chains(std::string* Why) {
  if (!OnAnArmCore()) {
    *Why = "/proc/cpuinfo describes no ARM core, so this arm64 program runs under an emulator";
    return {};
  }
  return {{"64-bit register adds (add x0, x0, x1)", PerTurn, 1, Adds},
          {"64-bit multiplies (mul x0, x0, x1)", PerTurn, 2, Multiplies}};
}

}  // namespace coreclock::platform
