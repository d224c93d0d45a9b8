// Where the suite has no chain for the processor, or runs under an emulator, the core's clock is
// not measured: a figure would be the emulator's speed, or made up.
#include <gtest/gtest.h>

#include <string>

#include "timing/CoreClock.h"

namespace {

TEST(CoreClock, NotMeasuredUnderAnEmulator) {
#ifndef HASHBENCH_EMULATOR
  GTEST_SKIP() << "on this processor itself there is no loop of known cycles to check the clock against";
#endif
  EXPECT_FALSE(coreclock::MeasureHz().has_value());
  EXPECT_EQ(coreclock::Method().rfind("not measured: ", 0), 0u) << coreclock::Method();
}

}  // namespace
