// Our CityHash32/CityHash64 against abseil's copy of the same algorithm.
#include <absl/hash/internal/city.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cityhash/cityhash.h"
#include "tests/cityhash_vectors.h"

namespace {

// Abseil carries its own copy of the same algorithm: a reference built independently of ours.
class CityHashVsAbseil : public ::testing::Test {
 protected:
  // Other contents than the tsv's, so this is not the same check twice.
  const std::vector<char> data_ = XorshiftBytes(0x0123456789ABCDEFULL, kVectorBytes);

  void ExpectSame(std::size_t offset, std::size_t len) {
    const char* p = data_.data() + offset;
    ASSERT_EQ(CityHash32(p, len), absl::hash_internal::CityHash32(p, len))
        << "CityHash32 length " << len << " offset " << offset;
    ASSERT_EQ(CityHash64(p, len), absl::hash_internal::CityHash64(p, len))
        << "CityHash64 length " << len << " offset " << offset;
  }
};

TEST_F(CityHashVsAbseil, EveryLengthUpTo300AtEveryOffset) {
  // Covers each short path and its boundaries, and the long loops' first few blocks.
  for (std::size_t offset = 0; offset < 16; ++offset)
    for (std::size_t len = 0; len <= 300; ++len) ExpectSame(offset, len);
}

TEST_F(CityHashVsAbseil, RandomLengthsAndOffsets) {
  uint64_t x = 0x5DEECE66DULL;  // fixed, so a failure reproduces
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int i = 0; i < 400; ++i) {
    const std::size_t len = next() % 51201;
    const std::size_t offset = next() % 16;
    ExpectSame(offset, len);
  }
  ExpectSame(0, 51200);
}

}  // namespace
