// Linux, where the program links xxHash's shared library: which of its XXH3 entry points a row
// reaches, counted by the stand-ins of xxhash_calls.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/peers/xxhash.h"
#include "xxhash_calls.h"

namespace {

// The calls of a row's routine that reached the library, plain and through the dispatcher.
struct LibraryCalls {
  int plain = 0, dispatched = 0;
};
LibraryCalls CallsOf(const char* routine) {
  const std::vector<uint8_t> bytes(100, 7);
  const int plain = xxhash_calls::plain, dispatched = xxhash_calls::dispatched;
  bool found = false;
  rows::ForEachRow(peers::xxhash::Rows, [&](const auto& row) {
    if (std::string(row.info.routine) != routine) return;
    found = true;
    row.compute(bytes.data(), static_cast<uint32_t>(bytes.size()));
  });
  EXPECT_TRUE(found) << routine;
  return {xxhash_calls::plain - plain, xxhash_calls::dispatched - dispatched};
}

// The form compiled in makes no call into the library, where the library's row makes one.
TEST(xxhash, CompiledInFormCallsNoLibrary) {
  const LibraryCalls library = CallsOf("XXH3_64bits"), inlined = CallsOf("XXH3_64bits_inline");
  EXPECT_EQ(library.plain + library.dispatched, 1);
  EXPECT_EQ(inlined.plain + inlined.dispatched, 0);
}

}  // namespace
