// The core clock's choice among its chains, apart from any timing: timings made up here.
#include "timing/CoreClock.h"

#include <gtest/gtest.h>

namespace {

using coreclock::ChainTimes;

TEST(CoreClock, TheHighestRateOfAnyChainAtItsFastestTry) {
  // 30,000 cycles a timing. The adds read low (a busy host): 10.5 us at best, 2.86 GHz; the
  // multiplies 10.0 us at best, 3.00 GHz, after a try cut into at 14 us; the CRC-32C instructions
  // 10.2 us, 2.94 GHz. No chain can read high, so the clock is 3.00 GHz: neither the first chain,
  // nor the slowest, nor any chain's slowest or average try.
  const std::vector<ChainTimes> timings{{30000, {11e-6, 10.5e-6, 12e-6}},
                                        {30000, {14e-6, 10e-6, 10.1e-6}},
                                        {30000, {10.2e-6, 10.3e-6, 10.2e-6}}};
  ASSERT_TRUE(coreclock::ClockOf(timings));
  EXPECT_DOUBLE_EQ(*coreclock::ClockOf(timings), 3e9);
  // Chains of other lengths count their own cycles: 90,000 in 30 us is 3 GHz as well, and the
  // highest, 3.1 GHz, from the shortest.
  EXPECT_DOUBLE_EQ(*coreclock::ClockOf({{90000, {30e-6}}, {31000, {10e-6, 12e-6}}}), 3.1e9);
}

TEST(CoreClock, NoMeasurementWithoutATimeAboveZero) {
  EXPECT_FALSE(coreclock::ClockOf({}));
  EXPECT_FALSE(coreclock::ClockOf({{30000, {}}, {30000, {0.0, 0.0}}}));
  // A try of no time (a clock's tick missed) is left out, not taken as infinitely fast.
  EXPECT_DOUBLE_EQ(*coreclock::ClockOf({{30000, {0.0, 10e-6}}}), 3e9);
}

}  // namespace
