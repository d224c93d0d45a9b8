// What the Windows suite says of a 32-bit x86 processor, against independent evidence: the core's
// clock against a loop of known cycles, and the yardsticks' choice of code against the host's list
// of the processor's features (the tests run under Wine, where /proc/cpuinfo is the Linux host's).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/read_limit.h"
#include "tests/clock_pairs.h"
#include "timing/CoreClock.h"

namespace {

// 100 dependent 32-bit multiplies a turn: 3 cycles each on every x86 core of the last 15 years
// (Intel from Nehalem, AMD from Bulldozer and every Zen).
void MultiplyChain(uint32_t Turns) {
  uint32_t product = 1;
  const uint32_t factor = 3;
  asm volatile(
      "1:\n\t"
      ".rept 100\n\t"
      "imull %[factor], %[product]\n\t"
      ".endr\n\t"
      "decl %[turns]\n\t"
      "jnz 1b"
      : [product] "+r"(product), [turns] "+r"(Turns)
      : [factor] "r"(factor)
      : "cc");
}

// The clock against a multiply chain, on one processor (clock_pairs.h): the median of the cycles
// per multiply that the clock gives must be 3. A clock that counted half or twice the cycles
// gives 1.5 or 6.
TEST(CoreClock, CountsThreeCyclesForAMultiply) {
  const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << GetCurrentProcessorNumber());
  ASSERT_NE(previous, 0u);
  // 120,000 multiplies, about 120 microseconds: Windows' steady_clock ticks at 10 MHz.
  constexpr uint32_t kTurns = 1200;
  const double median = MedianCyclesPerInstruction(MultiplyChain, kTurns, 100);
  SetThreadAffinityMask(GetCurrentThread(), previous);
  ASSERT_GT(median, 0) << coreclock::Method();
  EXPECT_GT(median, 3 / 1.25) << coreclock::Method();
  EXPECT_LT(median, 3 * 1.25) << coreclock::Method();
  EXPECT_NE(coreclock::Method().find("32-bit register adds"), std::string::npos) << coreclock::Method();
}

TEST(Yardsticks, FollowTheProcessorsFeatures) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, flags;
  while (flags.empty() && std::getline(cpuinfo, line))
    if (line.rfind("flags", 0) == 0) flags = " " + line.substr(line.find(':') + 1) + " ";
  ASSERT_FALSE(flags.empty()) << "no flags in the host's /proc/cpuinfo";
  const auto has = [&](const char* flag) { return flags.find(" " + std::string(flag) + " ") != std::string::npos; };
  EXPECT_EQ(Crc32cInstructionAvailable(), has("sse4_2"));
  const std::string form = ReadLimitForm();
  const char* expected = has("avx512f") ? "AVX-512" : has("avx2") ? "AVX2" : "SSE2";
  EXPECT_EQ(form.rfind(expected, 0), 0u) << form;
  EXPECT_NE(form.find("in place with 4-byte and smaller loads up to 64"), std::string::npos) << form;
}

}  // namespace
