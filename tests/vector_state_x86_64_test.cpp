// x86-64: every peer and yardstick of the suite returns with the upper halves of the vector
// registers clear. Code that leaves them in use (wide AVX code without vzeroupper) makes every SSE
// instruction run after it in the process slower, so one routine's figures would depend on which
// ran before it: Debian's xxHash dispatcher made XXH3 compiled in three times slower, and our
// CityHash64 slower by a sixth, until its row cleared them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Rows.h"
#include "suite/peers/peers.h"
#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/read_limit.h"
#include "tests/vector_state_x86.h"

namespace {

TEST(VectorState, EveryPeerAndYardstickLeavesTheUpperHalvesClear) {
  if (!CanTellStateInUse()) GTEST_SKIP() << "this processor cannot say which vector state is in use";
  ASSERT_EQ(UpperHalvesInUse(), 0u) << "in use before any routine ran";
  // Sizes that take each routine's short path, its loop, and its widest code.
  std::vector<uint8_t> bytes(65536);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 167 + 13);
  std::vector<std::string> dirty;
  const auto check = [&](const std::string& routine, auto compute) {
    for (uint32_t len : {64u, 4096u, 65536u}) {
      compute(bytes.data() + 3, len - 3);
      if (UpperHalvesInUse() != 0) {
        dirty.push_back(routine + " at " + std::to_string(len - 3) + " bytes");
        asm volatile("vzeroupper");
        return;
      }
    }
  };
  const auto visit = [&](const auto& row) { check(row.info.routine, row.compute); };
  rows::ForEachRow(peers::Rows, visit);
  check("ref_read_limit", [](const uint8_t* p, uint32_t n) { return read_limit(p, n); });
  if (Crc32cInstructionAvailable())
    check("ref_crc32c_instruction", [](const uint8_t* p, uint32_t n) { return crc32c_instruction(0, p, n); });
  EXPECT_TRUE(dirty.empty()) << "left in use by " << ::testing::PrintToString(dirty);
}

}  // namespace
