#include <gtest/gtest.h>

#include <vector>

#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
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

void* NoMemory(std::size_t, std::size_t) { return nullptr; }

TEST(Heap, BlocksAreZeroFilledAndFailureIsEOutOfMemory) {
  const HeapBlock block(GetMem(51200));
  const auto* bytes = static_cast<const unsigned char*>(block.get());
  for (std::size_t i = 0; i < 51200; ++i) ASSERT_EQ(bytes[i], 0) << i;

  const Allocator previous = SetAllocator({NoMemory, [](void*) {}});
  EXPECT_THROW(GetMem(1), EOutOfMemory);
  SetAllocator(previous);
}

}  // namespace
