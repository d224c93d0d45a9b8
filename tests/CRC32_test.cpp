// CRC32Calc and its table. Built twice: against the form the program uses (hand-written on
// x86-64 and AArch64) and against the C++ form.
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "checksums/CRC32.h"

namespace {

TEST(CRC32Table, EntriesFollowFromThePolynomial) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    ASSERT_EQ(CRC32Table[i], c) << "entry " << i;
  }
  EXPECT_EQ(CRC32Table[0], 0u);
  EXPECT_EQ(CRC32Table[1], 0x77073096u);
  EXPECT_EQ(CRC32Table[128], 0xEDB88320u);
  EXPECT_EQ(CRC32Table[255], 0x2D02EF8Du);
}

TEST(CRC32Calc, CheckValueAndEmptyInput) {
  EXPECT_EQ(CRC32Calc("123456789", 9), 0xCBF43926u);
  // Len 0 must not touch Data at all.
  EXPECT_EQ(CRC32Calc(nullptr, 0), 0u);
}

TEST(CRC32Calc, MatchesZlibAtEveryLengthAndAlignment) {
  std::mt19937 gen(12345);
  std::vector<uint8_t> storage(400 + 16);
  for (auto& b : storage) b = static_cast<uint8_t>(gen());
  // Start 8-aligned so that offset k really is alignment k.
  auto* base = storage.data() + (8 - reinterpret_cast<uintptr_t>(storage.data()) % 8) % 8;
  for (uint32_t offset = 0; offset < 8; ++offset) {
    for (uint32_t len = 0; len <= 400; ++len) {
      const uint8_t* p = base + offset;
      const uint32_t expected = static_cast<uint32_t>(crc32(0, p, len));
      ASSERT_EQ(CRC32Calc(p, len), expected) << "offset " << offset << " len " << len;
    }
  }
}

TEST(CRC32Calc, ReadsOnlyLenBytes) {
  // Bytes around the range must not change the result.
  std::vector<uint8_t> a(64, 0x00), b(64, 0xFF);
  std::memset(a.data() + 8, 0x5A, 40);
  std::memset(b.data() + 8, 0x5A, 40);
  EXPECT_EQ(CRC32Calc(a.data() + 8, 40), CRC32Calc(b.data() + 8, 40));
}

#if defined(__x86_64__) || defined(__aarch64__)
// Where the calling convention leaves the upper half of a 32-bit argument's 64-bit register
// undefined, a routine that uses the whole register runs off the buffer. Called through a type
// with a 64-bit length, so that there is something in the upper half.
TEST(CRC32Calc, IgnoresTheUpperHalfOfTheLengthRegister) {
  using WideLength = uint32_t (*)(const void*, uint64_t);
  const auto wide = reinterpret_cast<WideLength>(reinterpret_cast<void (*)()>(&CRC32Calc));
  const std::vector<uint8_t> bytes(64, 0xA5);
  for (const uint64_t upper : {uint64_t{1}, uint64_t{0xFFFFFFFF}}) {
    EXPECT_EQ(wide(bytes.data(), upper << 32 | 40), CRC32Calc(bytes.data(), 40)) << upper;
  }
}
#endif

TEST(CRC32Calc, LargestPassBuffer) {
  const std::vector<uint8_t> zeros(51200, 0);
  EXPECT_EQ(CRC32Calc(zeros.data(), 51200), static_cast<uint32_t>(crc32(0, zeros.data(), 51200)));
}

}  // namespace
