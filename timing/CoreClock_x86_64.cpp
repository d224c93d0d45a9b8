// x86-64: chains of register-to-register adds (1 cycle of latency on every x86-64 core), 64-bit
// multiplies and CRC-32C instructions (3 cycles on every x86-64 core of the last 15 years: Intel
// from Nehalem, AMD from Bulldozer and every Zen). Not adds of an immediate, which a core may fold
// while renaming. On a busy host the add chain reads about 2% low where the other two agree.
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
    asm volatile("1:\n\t.rept %c[n]\n\t" Instruction " %[operand], %[value]\n\t.endr\n\t"          \
                 "decq %[turns]\n\tjnz 1b"                                                           \
                 : [value] "+r"(value), [turns] "+r"(Turns)                                          \
                 : [operand] "r"(operand), [n] "n"(PerTurn)                                          \
                 : "cc");                                                                            \
  }

}  // namespace

// 10 microseconds at 3 GHz: steady_clock's cost is tens of nanoseconds.
const uint64_t TimedCycles = 30000;

std::vector<Chain> Chains(std::string*) {
  std::vector<Chain> chains{{"64-bit register adds (add %rdx, %rax)", PerTurn, 1, HASHBENCH_CHAIN("addq", 0, 1)},
                            {"64-bit multiplies (imul %rdx, %rax)", PerTurn, 3, HASHBENCH_CHAIN("imulq", 1, 3)}};
  // SSE4.2's crc32, only where the processor has it.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse4.2"))
    chains.push_back({"CRC-32C instructions (crc32q)", PerTurn, 3, HASHBENCH_CHAIN("crc32q", 0, 1)});
  return chains;
}

}  // namespace coreclock::platform
