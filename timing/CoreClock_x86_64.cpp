// x86-64: chains of register-to-register adds (1 cycle of latency on every x86-64 core), 64-bit
// multiplies and CRC-32C instructions (3 cycles on every x86-64 core of the last 15 years: Intel
// from Nehalem, AMD from Bulldozer and every Zen). Not adds of an immediate, which a core may fold
// while renaming. On a busy host the add chain reads about 2% low where the other two agree.
#include "timing/CoreClock.h"

namespace coreclock::platform {

namespace {

// The count in one place: each loop below repeats its instruction this many times.
constexpr uint64_t PerTurn = 100;

// The loop's count runs beside the chain: only the instructions on value depend on each other.
void Adds(uint64_t Turns) {
  uint64_t value = 0;
  const uint64_t step = 1;
  asm volatile(
      "1:\n\t"
      ".rept %c[n]\n\t"
      "addq %[step], %[value]\n\t"
      ".endr\n\t"
      "decq %[turns]\n\t"
      "jnz 1b"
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
      "imulq %[factor], %[value]\n\t"
      ".endr\n\t"
      "decq %[turns]\n\t"
      "jnz 1b"
      : [value] "+r"(value), [turns] "+r"(Turns)
      : [factor] "r"(factor), [n] "n"(PerTurn)
      : "cc");
}

// SSE4.2's crc32; only run where the processor has it.
void Crc32cs(uint64_t Turns) {
  uint64_t value = 0;
  const uint64_t data = 1;
  asm volatile(
      "1:\n\t"
      ".rept %c[n]\n\t"
      "crc32q %[data], %[value]\n\t"
      ".endr\n\t"
      "decq %[turns]\n\t"
      "jnz 1b"
      : [value] "+r"(value), [turns] "+r"(Turns)
      : [data] "r"(data), [n] "n"(PerTurn)
      : "cc");
}

}  // namespace

std::vector<Chain> Chains(std::string*) {
  std::vector<Chain> chains{{"64-bit register adds (add %rdx, %rax)", PerTurn, 1, Adds},
                            {"64-bit multiplies (imul %rdx, %rax)", PerTurn, 3, Multiplies}};
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse4.2")) chains.push_back({"CRC-32C instructions (crc32q)", PerTurn, 3, Crc32cs});
  return chains;
}

}  // namespace coreclock::platform
