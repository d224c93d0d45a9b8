#include "checksums/crc32cfast.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "checksums/BitwiseCRC.h"

namespace {

using bitwise::Crc32c;

// Bytes that differ everywhere, so a lookup in the wrong table or byte lane changes the result.
std::vector<uint8_t> Pattern(std::size_t len) {
  std::vector<uint8_t> v(len);
  uint32_t x = 0x12345678;
  for (auto& b : v) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

TEST(Crc32cFast, CheckValue) {
  const char text[] = "123456789";
  EXPECT_EQ(crc32cfast(0, text, 9), 0xE3069283u);
}

// Read without calling InitCrc32cTab: the start-up initialiser must have filled them.
TEST(Crc32cFast, TablesFilledBeforeMain) {
  EXPECT_EQ(crc32ctab[0][0], 0u);
  EXPECT_EQ(crc32ctab[0][128], 0x82F63B78u);
  EXPECT_EQ(crc32ctab[0][1], 0xF26B8303u);
  for (int k = 1; k < 8; ++k) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t prev = crc32ctab[k - 1][i];
      ASSERT_EQ(crc32ctab[k][i], crc32ctab[0][prev & 0xFF] ^ (prev >> 8)) << "k=" << k << " i=" << i;
    }
  }
  // Laid out one after the other: T1 directly follows T0.
  EXPECT_EQ(&crc32ctab[1][0], &crc32ctab[0][0] + 256);
}

TEST(Crc32cFast, NullOrEmptyReturnsCrcUnchanged) {
  const uint8_t byte = 0x5A;
  EXPECT_EQ(crc32cfast(0xDEADBEEF, nullptr, 100), 0xDEADBEEFu);
  EXPECT_EQ(crc32cfast(0xDEADBEEF, &byte, 0), 0xDEADBEEFu);
  EXPECT_EQ(crc32cfast(0xDEADBEEF, nullptr, 0), 0xDEADBEEFu);
}

TEST(Crc32cFast, ChainsAcrossSplits) {
  const auto data = Pattern(300);
  const uint32_t whole = crc32cfast(0, data.data(), 300);
  for (uint32_t split : {0u, 1u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 100u, 299u, 300u}) {
    const uint32_t first = crc32cfast(0, data.data(), split);
    EXPECT_EQ(crc32cfast(first, data.data() + split, 300 - split), whole) << "split=" << split;
  }
}

// Every start alignment with every length up to 128: buffers ending inside the head, after the
// last step alone, after the odd step, after one or more turns of two, and every tail length.
TEST(Crc32cFast, MatchesBitwiseAtEveryAlignmentAndShortLength) {
  alignas(8) uint8_t buf[8 + 128];
  const auto pattern = Pattern(sizeof buf);
  std::memcpy(buf, pattern.data(), sizeof buf);
  for (std::size_t start = 0; start < 8; ++start) {
    for (uint32_t len = 0; len <= 128; ++len) {
      ASSERT_EQ(crc32cfast(0, buf + start, len), Crc32c(buf + start, len))
          << "start=" << start << " len=" << len;
    }
  }
}

TEST(Crc32cFast, MatchesBitwiseOnLongBuffers) {
  for (uint32_t len : {4096u, 16384u, 51200u, 51203u}) {
    const auto data = Pattern(len + 1);
    for (std::size_t start : {0u, 1u}) {
      EXPECT_EQ(crc32cfast(0, data.data() + start, len), Crc32c(data.data() + start, len))
          << "len=" << len << " start=" << start;
    }
    const std::vector<uint8_t> zeros(len, 0);
    EXPECT_EQ(crc32cfast(0, zeros.data(), len), Crc32c(zeros.data(), len)) << "len=" << len;
  }
}

}  // namespace
