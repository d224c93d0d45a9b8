// The measurement of a routine: every call is made, also of a routine that the compiler knows to
// be pure, whose calls it could otherwise hoist out of the loop, merge or drop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "timing/Measure.h"
#include "timing/Timers.h"

namespace {

// Declared const, and visible here: the compiler may take its result to depend on its arguments
// alone, compute it once for the same arguments and not at all when the result is not used. It
// counts its calls all the same (volatile, so that the count is never assumed unchanged across
// a call), and the count shows which calls the compiler kept.
volatile int constCalls = 0;
__attribute__((const, noinline)) uint32_t ConstRoutine(const uint8_t* Data, uint32_t Len) {
  constCalls = constCalls + 1;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Data)) ^ Len;
}

// The calls made when the counter was read, at TimerStart and at TimerStop.
std::vector<int> callsAtReading;
bool Frequency(int64_t* f) {
  *f = 1000000000;
  return true;
}
int64_t RecordingCounter() {
  callsAtReading.push_back(int{constCalls});
  return static_cast<int64_t>(callsAtReading.size());
}

TEST(Measure, EveryCallOfAPureRoutineIsMade) {
  const CounterSource previous = SetCounterSource({Frequency, RecordingCounter});
  callsAtReading.clear();
  constCalls = 0;
  const uint8_t byte = 0;
  TimerStamp t = 0;
  const uint64_t hash =
      Measure(t, &byte, 1, 1000, [](const uint8_t* Data, uint32_t Len) { return ConstRoutine(Data, Len); });
  const int calls = constCalls;
  SetCounterSource(previous);
  // The warm-up before TimerStart, the 1000 timed calls between it and TimerStop.
  EXPECT_EQ(calls, 1001);
  EXPECT_EQ(callsAtReading, (std::vector<int>{1, 1001}));
  EXPECT_EQ(hash, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&byte)) ^ 1u);
}

}  // namespace
