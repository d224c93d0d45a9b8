// 32-bit x86: chains of 32-bit register-to-register adds (1 cycle of latency on every x86 core
// since the Pentium Pro), multiplies and CRC-32C instructions (3 cycles on every x86 core of the
// last 15 years: Intel from Nehalem, AMD from Bulldozer and every Zen). Not adds of an immediate,
// which a core may fold while renaming.
#include "timing/CoreClock.h"

namespace coreclock::platform {

namespace {

// The count in one place: each loop below repeats its instruction this many times.
constexpr uint32_t PerTurn = 100;

// Turns turns of PerTurn of Instruction, each on the one before's result with a fixed operand;
// the loop's count runs beside the chain.
#define HASHBENCH_CHAIN(Instruction, Start, Operand)                                                 \
  [](uint64_t Turns) {                                                                               \
    uint32_t value = Start, turns = static_cast<uint32_t>(Turns);                                    \
    const uint32_t operand = Operand;                                                                \
    asm volatile("1:\n\t.rept %c[n]\n\t" Instruction " %[operand], %[value]\n\t.endr\n\t"          \
                 "decl %[turns]\n\tjnz 1b"                                                           \
                 : [value] "+r"(value), [turns] "+r"(turns)                                          \
                 : [operand] "r"(operand), [n] "n"(PerTurn)                                          \
                 : "cc");                                                                            \
  }

}  // namespace

// Four times x86-64's: Windows' steady_clock (QueryPerformanceCounter) ticks at 10 MHz, so a
// chain of 40 microseconds at 3 GHz reads to a quarter of a per cent.
const uint64_t TimedCycles = 120000;

std::vector<Chain> Chains(std::string*) {
  std::vector<Chain> chains{{"32-bit register adds (add %edx, %eax)", PerTurn, 1, HASHBENCH_CHAIN("addl", 0, 1)},
                            {"32-bit multiplies (imul %edx, %eax)", PerTurn, 3, HASHBENCH_CHAIN("imull", 1, 3)}};
  // SSE4.2's crc32, only where the processor has it.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse4.2"))
    chains.push_back({"CRC-32C instructions (crc32l)", PerTurn, 3, HASHBENCH_CHAIN("crc32l", 0, 1)});
  return chains;
}

}  // namespace coreclock::platform
