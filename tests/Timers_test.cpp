#include <gtest/gtest.h>

#include <cstdint>

#include "timing/Timers.h"

namespace {

// A counter under the test's control.
struct FakeCounter {
  static inline int64_t frequency = 0;
  static inline bool fails = false;
  static inline int frequencyQueries = 0;
  static inline int64_t now = 0;

  static bool QueryFrequency(int64_t* countsPerSecond) {
    ++frequencyQueries;
    if (fails) return false;
    *countsPerSecond = frequency;
    return true;
  }
  static int64_t QueryCounter() { return now; }
};

class TimersTest : public ::testing::Test {
 protected:
  void Use(int64_t frequency, bool fails = false) {
    FakeCounter::frequency = frequency;
    FakeCounter::fails = fails;
    FakeCounter::frequencyQueries = 0;
    FakeCounter::now = 1000;
    previous_ = SetCounterSource({FakeCounter::QueryFrequency, FakeCounter::QueryCounter});
  }
  void TearDown() override { SetCounterSource(previous_); }

  // Start at "now", stop Ticks later.
  TimerStamp Elapsed(int64_t ticks) {
    TimerStamp t = 0;
    TimerStart(t);
    FakeCounter::now += ticks;
    TimerStop(t);
    return t;
  }

  CounterSource previous_{};
};

TEST_F(TimersTest, StoppedStampHoldsTicksAndConvertsToWholeMicroseconds) {
  Use(1000000000);
  const TimerStamp t = Elapsed(2999);
  EXPECT_EQ(t, 2999);  // ticks, not microseconds
  EXPECT_EQ(TimerMicroseconds(t), 2);
  EXPECT_EQ(TimerMicroseconds(999), 0);  // less than one microsecond
  EXPECT_EQ(TimerMicroseconds(-2500), -2);  // truncated toward zero
}

// The subtraction of a 64-bit counter: across the wrap of the signed range it still gives the
// ticks in between (under UBSan a signed overflow would stop the test).
TEST_F(TimersTest, ElapsedTicksAreATwosComplementSubtraction) {
  Use(1000000000);
  constexpr int64_t Min = INT64_MIN, Max = INT64_MAX;
  const struct {
    int64_t start, stop, elapsed;
  } cases[] = {{Max, Min, 1}, {Min, Max, -1}, {1, Min, Max}, {-1, Max, Min}, {Max, Max, 0}};
  for (const auto& c : cases) {
    TimerStamp t = 0;
    FakeCounter::now = c.start;
    TimerStart(t);
    FakeCounter::now = c.stop;
    TimerStop(t);
    EXPECT_EQ(t, c.elapsed) << c.start << " to " << c.stop;
  }
}

TEST_F(TimersTest, DivisorIsTheTruncatedTicksPerMicrosecond) {
  Use(3500000);  // 3.5 ticks per microsecond: the divisor is 3
  EXPECT_EQ(TimerMicroseconds(Elapsed(3500)), 1166);
}

TEST_F(TimersTest, FrequencyIsReadOnceHoweverManyTimersRun) {
  Use(1000000000);
  for (int i = 0; i < 5; ++i) Elapsed(10);
  EXPECT_EQ(FakeCounter::frequencyQueries, 1);
}

TEST_F(TimersTest, FailingFrequencyQueryRaisesETimersAndStaysNotReady) {
  Use(0, /*fails=*/true);
  TimerStamp t = 0;
  try {
    TimerStart(t);
    FAIL() << "TimerStart did not raise";
  } catch (const ETimers& e) {
    EXPECT_STREQ(e.ClassName(), "ETimers");
    EXPECT_EQ(e.Message(), "High resolution timer error");
  }
  // Not ready: the next start queries again.
  EXPECT_THROW(TimerStart(t), ETimers);
  EXPECT_EQ(FakeCounter::frequencyQueries, 2);
}

TEST_F(TimersTest, SlowCounterRaisesDivisionByZeroAtConversion) {
  Use(999999);
  const TimerStamp t = Elapsed(5);  // starting and stopping still work
  try {
    TimerMicroseconds(t);
    FAIL() << "TimerMicroseconds did not raise";
  } catch (const EDivByZero& e) {
    EXPECT_STREQ(e.ClassName(), "EDivByZero");
    EXPECT_EQ(e.Message(), "Division by zero");
  }
}

TEST(PlatformTimer, RunsAtOneGigahertzAndNeverGoesBack) {
  EXPECT_EQ(HPFrequency(), 1000000000);
  TimerStamp t = 0;
  TimerStart(t);
  TimerStop(t);
  EXPECT_GE(t, 0);
  EXPECT_GE(TimerMicroseconds(t), 0);
}

}  // namespace
