// The suite's yardsticks of our own against code that shares nothing with them: CRC-32C one bit
// at a time for the processor's instruction, the fold one byte at a time for the read limit, and
// literal values. Every buffer is a heap block of exactly its length, so that a read past its
// end is the sanitizers' finding, and every length up to past the widest loop's turn is tried,
// so that each of the loops' tails is.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "bench/References.h"
#include "checksums/BitwiseCRC.h"
#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/read_limit.h"

namespace {

// Bytes that differ everywhere and are never 0, so that a byte read twice, in the wrong lane or
// not at all changes the value.
uint8_t PatternByte(std::size_t i) { return static_cast<uint8_t>((i * 167 + 13) % 251 + 1); }

// Len pattern bytes at Alignment from a 64-byte boundary, at the very end of their heap block.
struct Exact {
  struct Free {
    void operator()(uint8_t* p) const { operator delete[](p, std::align_val_t{64}); }
  };
  std::unique_ptr<uint8_t[], Free> block;
  const uint8_t* data;
  Exact(uint32_t Len, unsigned Alignment)
      : block(static_cast<uint8_t*>(operator new[](Len + Alignment, std::align_val_t{64}))) {
    uint8_t* start = block.get() + Alignment;
    for (uint32_t i = 0; i < Len; ++i) start[i] = PatternByte(i);
    data = start;
  }
};

// Up to 1100: the widest turn is 256 bytes, its tails at most 255 more.
constexpr uint32_t kMaxLength = 1100;
constexpr unsigned kAlignments[] = {0, 1, 3, 7, 8, 15, 16, 31, 33, 63};

TEST(Crc32cInstruction, MatchesBitwiseAndTheCheckValue) {
  if (!Crc32cInstructionAvailable()) GTEST_SKIP() << "no CRC-32C instruction here: the suite leaves its row out";
  const char text[] = "123456789";
  EXPECT_EQ(crc32c_instruction(0, text, 9), 0xE3069283u);  // CRC-32C's published check value
  int wrong = 0;
  for (uint32_t len = 0; len <= kMaxLength; ++len) {
    for (unsigned alignment : kAlignments) {
      const Exact bytes(len, alignment);
      const uint32_t got = crc32c_instruction(0, bytes.data, len);
      const uint32_t want = bitwise::Crc32c(bytes.data, len);
      if (got != want && wrong++ == 0) ADD_FAILURE() << "length " << len << ", alignment " << alignment;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Crc32cInstruction, ContinuesFromAGivenCrcAndIgnoresEmptyInput) {
  if (!Crc32cInstructionAvailable()) GTEST_SKIP() << "no CRC-32C instruction here";
  const Exact bytes(300, 0);
  const uint32_t whole = bitwise::Crc32c(bytes.data, 300);
  for (uint32_t split : {0u, 1u, 7u, 8u, 9u, 150u, 299u, 300u}) {
    const uint32_t first = crc32c_instruction(0, bytes.data, split);
    EXPECT_EQ(crc32c_instruction(first, bytes.data + split, 300 - split), whole) << "split " << split;
  }
  EXPECT_EQ(crc32c_instruction(0xDEADBEEF, nullptr, 100), 0xDEADBEEFu);
  EXPECT_EQ(crc32c_instruction(0xDEADBEEF, bytes.data, 0), 0xDEADBEEFu);
}

TEST(ReadLimit, IsTheXorOfLittleEndianWords) {
  const uint8_t counting[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  EXPECT_EQ(read_limit(counting, 0), 0u);
  EXPECT_EQ(read_limit(nullptr, 0), 0u);
  EXPECT_EQ(read_limit(counting, 3), 0x030201u);
  EXPECT_EQ(read_limit(counting, 8), 0x0807060504030201u);
  EXPECT_EQ(read_limit(counting, 9), 0x0807060504030208u);
  EXPECT_EQ(read_limit(counting, 16), 0x0807060504030201u ^ 0x100F0E0D0C0B0A09u);
  EXPECT_EQ(read_limit(counting, 17), 0x0807060504030201u ^ 0x100F0E0D0C0B0A09u ^ 17u);
}

TEST(ReadLimit, MatchesTheBytewiseFoldAtEveryLengthAndAlignment) {
  int wrong = 0;
  for (uint32_t len = 0; len <= kMaxLength; ++len) {
    for (unsigned alignment : kAlignments) {
      const Exact bytes(len, alignment);
      const uint64_t got = read_limit(bytes.data, len);
      const uint64_t want = rows::ReadFoldBytewise(bytes.data, len);
      if (got != want && wrong++ == 0) ADD_FAILURE() << "length " << len << ", alignment " << alignment;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// No byte goes unread: changing any one byte changes the value by exactly that byte in its lane.
TEST(ReadLimit, EveryByteCounts) {
  constexpr uint32_t kLen = 1000;
  std::vector<uint8_t> bytes(kLen);
  for (uint32_t i = 0; i < kLen; ++i) bytes[i] = PatternByte(i);
  const uint64_t before = read_limit(bytes.data(), kLen);
  int unread = 0;
  for (uint32_t i = 0; i < kLen; ++i) {
    bytes[i] ^= 0x5A;
    const uint64_t change = read_limit(bytes.data(), kLen) ^ before;
    bytes[i] ^= 0x5A;
    if (change != uint64_t{0x5A} << (8 * (i % 8)) && unread++ == 0) ADD_FAILURE() << "byte " << i;
  }
  EXPECT_EQ(unread, 0);
}

}  // namespace
