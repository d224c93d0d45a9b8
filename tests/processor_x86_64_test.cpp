// What the suite says of an x86-64 processor, against independent evidence: the core's clock
// against a loop of known cycles, and the yardsticks' choice of code against the kernel's list
// of the processor's features.
#include <gtest/gtest.h>
#include <sched.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_x86.h"
#include "tests/clock_pairs.h"
#include "timing/CoreClock.h"

namespace {

// 100 dependent 64-bit multiplies a turn: 3 cycles each on every x86-64 core of the last 15
// years (Intel from Nehalem, AMD from Bulldozer and every Zen).
void MultiplyChain(uint64_t Turns) {
  uint64_t product = 1;
  const uint64_t factor = 3;
  asm volatile(
      "1:\n\t"
      ".rept 100\n\t"
      "imulq %[factor], %[product]\n\t"
      ".endr\n\t"
      "decq %[turns]\n\t"
      "jnz 1b"
      : [product] "+r"(product), [turns] "+r"(Turns)
      : [factor] "r"(factor)
      : "cc");
}

// The clock against a multiply chain, on one processor (clock_pairs.h). No multiply can take less
// than its 3 cycles, so a clock that held gives at least 3, less a little for the timer; one that
// reads low, as the timestamp counter's nominal rate does on a core that runs faster (2.445 GHz
// here against 2.7 to 3.2), gives less. A clock that counted twice the cycles gives 6.
TEST(CoreClock, NeverCountsLessThanAMultiplysThreeCycles) {
#ifdef HASHBENCH_EMULATOR
  GTEST_SKIP() << "under an emulator the chains' speed is the emulator's";
#endif
  // On the processor it runs on now: each core has a clock of its own, and a move between the
  // two halves of a pair would compare two of them.
  cpu_set_t previous, here;
  ASSERT_EQ(sched_getaffinity(0, sizeof previous, &previous), 0);
  CPU_ZERO(&here);
  CPU_SET(sched_getcpu(), &here);
  ASSERT_EQ(sched_setaffinity(0, sizeof here, &here), 0);
  constexpr uint64_t kTurns = 300;  // 30,000 multiplies, about 30 microseconds
  const double median = MedianCyclesPerInstruction(MultiplyChain, kTurns, 100);
  sched_setaffinity(0, sizeof previous, &previous);
  ASSERT_GT(median, 0) << coreclock::Method();
  // 1% for the timer's own cost and a clock that moves between the halves of a pair.
  EXPECT_GT(median, 3 * 0.99) << coreclock::Method();
  EXPECT_LT(median, 3 * 1.25) << coreclock::Method();
}

TEST(CoreClock, SaysWhichChainsItTakesTheHighestOf) {
  const std::string method = coreclock::Method();
  for (const char* chain : {"the highest rate of", "dependent", "register adds", "multiplies", "1 cycle each", "3 cycles each"})
    EXPECT_NE(method.find(chain), std::string::npos) << chain << " in " << method;
}

// The flags of the first processor in /proc/cpuinfo, space-delimited at both ends.
std::string CpuFlags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line))
    if (line.rfind("flags", 0) == 0) return " " + line.substr(line.find(':') + 1) + " ";
  return "";
}

TEST(Yardsticks, FollowTheProcessorsFeatures) {
  const std::string flags = CpuFlags();
  ASSERT_FALSE(flags.empty()) << "no flags in /proc/cpuinfo";
  const auto has = [&](const char* flag) { return flags.find(" " + std::string(flag) + " ") != std::string::npos; };
  EXPECT_EQ(Crc32cInstructionAvailable(), has("sse4_2"));
  // The form that the record names, and the loop that the read limit calls, both the widest here.
  const std::string form = ReadLimitForm();
  const char* expected = has("avx512f") ? "AVX-512" : has("avx2") ? "AVX2" : "SSE2";
  EXPECT_EQ(form.rfind(expected, 0), 0u) << form;
  using namespace read_limit_x86;
  Loop* const loop = has("avx512f") ? Avx512::Loop : has("avx2") ? Avx2::Loop : Sse2::Loop;
  EXPECT_EQ(Chosen(), loop) << "the read limit calls another loop than the " << expected << " one";
  EXPECT_EQ(VectorWidth(), std::string(has("avx512f") ? "AVX-512, 512-bit" : has("avx2") ? "AVX2, 256-bit"
                                                                                       : "SSE2, 128-bit"));
}

// The machine code of one function of this program, as objdump shows it (by its demangled name).
std::string Disassembly(const std::string& function) {
  const std::string command = "objdump -d -C --no-show-raw-insn /proc/" + std::to_string(getpid()) + "/exe";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  pclose(pipe);
  const std::size_t start = text.find("<" + function + ">:\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find("\n\n", start) - start);
}

// Each form's name, the record's width and the registers its machine code loads into, against a
// table of the extensions' widths: a form cannot run 16-byte loads under the AVX-512 name.
TEST(Yardsticks, EachReadLimitFormLoadsTheWidthItsNameSays) {
  using namespace read_limit_x86;
  struct Expected {
    Form form;
    const char* function;
    const char* name;
    const char* width;
    const char* registers;  // of its widest loads
    std::vector<std::string> wider;  // registers it must not use
  };
  const Expected forms[] = {
      {FormOf<Avx512>(), "read_limit_x86::Avx512::Loop(void const*, unsigned int)",
       "AVX-512 (64-byte loads) from 256 bytes", "AVX-512, 512-bit", "%zmm", {}},
      {FormOf<Avx2>(), "read_limit_x86::Avx2::Loop(void const*, unsigned int)", "AVX2 (32-byte loads) from 256 bytes",
       "AVX2, 256-bit", "%ymm", {"%zmm"}},
      {FormOf<Sse2>(), "read_limit_x86::Sse2::Loop(void const*, unsigned int)", "SSE2 (16-byte loads) from 65 bytes",
       "SSE2, 128-bit", "%xmm", {"%ymm", "%zmm"}},
  };
  for (const Expected& e : forms) {
    EXPECT_EQ(e.form.name.rfind(e.name, 0), 0u) << e.form.name;
    EXPECT_EQ(e.form.width, e.width);
    const std::string code = Disassembly(e.function);
    ASSERT_FALSE(code.empty()) << "no " << e.function << " in objdump's disassembly of the test";
    EXPECT_NE(code.find(e.registers), std::string::npos) << e.function << " never uses " << e.registers;
    for (const std::string& wider : e.wider)
      EXPECT_EQ(code.find(wider), std::string::npos) << e.function << " uses " << wider;
  }
}

}  // namespace
