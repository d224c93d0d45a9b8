// The timer on Windows is QueryPerformanceCounter at QueryPerformanceFrequency.
#include <windows.h>

#include <gtest/gtest.h>

#include "timing/Timers.h"

namespace {

TEST(Win32Timer, IsThePerformanceCounter) {
  LARGE_INTEGER frequency, before, after;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(HPFrequency(), frequency.QuadPart);
  QueryPerformanceCounter(&before);
  const int64_t now = HPCounter();
  QueryPerformanceCounter(&after);
  EXPECT_GE(now, before.QuadPart);
  EXPECT_LE(now, after.QuadPart);
  // One second of ticks is 10^6 us whenever the frequency is a whole number of MHz (Wine: 10).
  if (frequency.QuadPart % 1000000 == 0) {
    EXPECT_EQ(TimerMicroseconds(frequency.QuadPart), 1000000);
  }
  TimerStamp t = 0;
  TimerStart(t);
  TimerStop(t);
  EXPECT_GE(t, 0);
}

}  // namespace
