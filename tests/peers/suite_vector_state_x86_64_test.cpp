// x86-64: the suite's rounds start each batch with the vector registers' upper halves clear, so
// that a routine that leaves them in use (the report's ISA-L row: its AVX-512 CRC returns without
// vzeroupper) does not slow the SSE code of the routine timed after it in the round.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Rows.h"
#include "suite/paired.h"
#include "tests/vector_state_x86.h"

namespace {

TEST(VectorState, EveryBatchOfTheRoundsStartsWithTheUpperHalvesClear) {
  if (!CanTellStateInUse()) GTEST_SKIP() << "this processor cannot say which vector state is in use";
  std::vector<uint8_t> bytes(4096, 7);
  const auto dirty = [&] {
    rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
      if (std::string(row.info.routine) == "isal_crc32") row.compute(bytes.data(), 4096);
    });
  };
  dirty();
  if (UpperHalvesInUse() == 0) GTEST_SKIP() << "ISA-L's CRC-32 leaves the upper halves clear on this processor";
  asm volatile("vzeroupper");
  // A routine of plain scalar code: it neither sets nor clears them.
  suite::EnterPaired("scalar_sum", rows::Reference::KnownAnswers, [](const uint8_t* Data, uint32_t Len) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < Len; ++i) sum += Data[i];
    return sum;
  });
  const suite::Entrant* entrant = suite::FindEntrant("scalar_sum");
  ASSERT_NE(entrant, nullptr);
  dirty();
  entrant->batch(bytes.data(), 64, 10);
  EXPECT_EQ(UpperHalvesInUse(), 0u) << "the batch ran with the state the routine before it left";
}

}  // namespace
