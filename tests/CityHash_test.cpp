// Our CityHash32/CityHash64 against the published vectors in data/cityhash.tsv and against abseil.
#include <absl/hash/internal/city.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cityhash/cityhash.h"

namespace {

// The input generator of the tsv: xorshift64, the top byte of each new state.
std::vector<char> XorshiftBytes(uint64_t x, std::size_t count) {
  std::vector<char> data(count);
  for (auto& byte : data) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    byte = static_cast<char>(static_cast<uint8_t>(x >> 56));
  }
  return data;
}

constexpr uint64_t kVectorSeed = 0x9E3779B97F4A7C15ULL;
constexpr std::size_t kVectorBytes = 51216;  // 51200 plus room for offsets 0..15

std::string Hex(const char* p, std::size_t n) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<uint8_t>(p[i]));
    out += buf;
  }
  return out;
}

TEST(CityHashVectors, GeneratorMatchesTheSelfCheckInTheHeader) {
  const auto data = XorshiftBytes(kVectorSeed, kVectorBytes);
  EXPECT_EQ(Hex(data.data(), 16), "dc647b302c979ad9dd8f082e550eb9c5");
  EXPECT_EQ(Hex(data.data() + 51184, 16), "cd0a7a1780422a9a4756d696bccda0f7");
}

struct Row {
  int line;
  std::string name;
  std::size_t length, offset;
  uint32_t city32;
  uint64_t city64;
};

// Reads every non-comment row; a malformed row fails the test with its line number.
std::vector<Row> ReadRows(const std::string& path) {
  std::vector<Row> rows;
  std::ifstream in(path);
  EXPECT_TRUE(in.is_open()) << "cannot open " << path;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    Row row{line, "", 0, 0, 0, 0};
    std::string h32, h64;
    if (!(fields >> row.name >> row.length >> row.offset >> h32 >> h64) || h32.size() != 8 ||
        h64.size() != 16) {
      ADD_FAILURE() << path << ":" << line << ": malformed row: " << text;
      continue;
    }
    row.city32 = static_cast<uint32_t>(std::stoul(h32, nullptr, 16));
    row.city64 = static_cast<uint64_t>(std::stoull(h64, nullptr, 16));
    rows.push_back(row);
  }
  return rows;
}

TEST(CityHashVectors, EveryRowMatches) {
  const std::string path = std::string(HASHBENCH_TEST_DATA) + "/cityhash.tsv";
  const auto rows = ReadRows(path);
  ASSERT_FALSE(rows.empty()) << "no rows in " << path;

  const auto data = XorshiftBytes(kVectorSeed, kVectorBytes);
  const std::string digits = "123456789";
  bool saw_digits = false, saw_empty = false;
  for (const Row& row : rows) {
    const char* p = nullptr;
    if (row.name == "gen") {
      ASSERT_LE(row.offset + row.length, data.size()) << "line " << row.line;
      p = data.data() + row.offset;
    } else if (row.name == "ascii_123456789") {
      ASSERT_EQ(row.length, 9u) << "line " << row.line;
      p = digits.data();
      saw_digits = true;
    } else if (row.name == "ascii_empty") {
      ASSERT_EQ(row.length, 0u) << "line " << row.line;
      p = digits.data();
      saw_empty = true;
    } else {
      FAIL() << "line " << row.line << ": unknown row name " << row.name;
    }
    EXPECT_EQ(CityHash32(p, row.length), row.city32)
        << "CityHash32, line " << row.line << ": " << row.name << " length " << row.length << " offset "
        << row.offset;
    EXPECT_EQ(CityHash64(p, row.length), row.city64)
        << "CityHash64, line " << row.line << ": " << row.name << " length " << row.length << " offset "
        << row.offset;
  }
  EXPECT_TRUE(saw_digits) << "no ascii_123456789 row";
  EXPECT_TRUE(saw_empty) << "no ascii_empty row";
}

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

TEST(CityHash, ReadsOnlyLenBytes) {
  // The same bytes between different neighbours: a read outside [s, s + len) changes the result.
  const auto middle = XorshiftBytes(kVectorSeed, 200);
  std::vector<char> a(264, '\x00'), b(264, '\xff');
  std::memcpy(a.data() + 32, middle.data(), middle.size());
  std::memcpy(b.data() + 32, middle.data(), middle.size());
  for (std::size_t len = 0; len <= 200; ++len) {
    ASSERT_EQ(CityHash32(a.data() + 32, len), CityHash32(b.data() + 32, len)) << "length " << len;
    ASSERT_EQ(CityHash64(a.data() + 32, len), CityHash64(b.data() + 32, len)) << "length " << len;
  }
}

}  // namespace
