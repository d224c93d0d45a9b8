// x86-64: the library's XXH3 row calls xxHash's dispatcher, the form that its record names, and
// not the plain XXH3_64bits, which the library builds for SSE2 (3.9 to 4.6 times slower on a
// processor with AVX-512, with the same values).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/peers/xxhash.h"
#include "xxhash_calls.h"

namespace {

TEST(xxhash, Xxh3GoesThroughTheDispatcher) {
  const std::vector<uint8_t> bytes(1000, 7);
  const int plain = xxhash_calls::plain, dispatched = xxhash_calls::dispatched;
  rows::ForEachRow(peers::xxhash::Rows, [&](const auto& row) {
    if (std::string(row.info.routine) != "XXH3_64bits") return;
    EXPECT_NE(std::string(row.info.about).find("dispatcher"), std::string::npos) << row.info.about;
    row.compute(bytes.data(), static_cast<uint32_t>(bytes.size()));
  });
  EXPECT_EQ(xxhash_calls::dispatched - dispatched, 1);
  EXPECT_EQ(xxhash_calls::plain - plain, 0);
}

}  // namespace
