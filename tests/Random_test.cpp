#include <gtest/gtest.h>

#include <vector>

#include "runtime/Random.h"

namespace {

uint64_t FixedSeed() { return 42; }

TEST(Random, StaysInRangeAndReachesEveryValue) {
  const SeedSource previous = SetSeedSource(FixedSeed);
  Randomize();
  std::vector<int> seen(50, 0);
  for (int i = 0; i < 20000; ++i) {
    const int32_t r = Random(50);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 50);
    ++seen[static_cast<std::size_t>(r)];
  }
  for (int count : seen) EXPECT_GT(count, 250);  // 400 expected each; far from any bias
  EXPECT_EQ(Random(1), 0);
  EXPECT_EQ(Random(0), 0);
  SetSeedSource(previous);
}

TEST(Random, SameSeedSameSequence) {
  const SeedSource previous = SetSeedSource(FixedSeed);
  Randomize();
  const int32_t a = Random(51200), b = Random(51200);
  Randomize();
  EXPECT_EQ(Random(51200), a);
  EXPECT_EQ(Random(51200), b);
  SetSeedSource(previous);
}

}  // namespace
