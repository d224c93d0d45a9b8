#include "timing/CoreClock.h"

#include <chrono>

namespace coreclock {

namespace {

// 300 turns of 100 adds: 30,000 cycles, 10 microseconds at 3 GHz, long enough that the clock's
// own cost (tens of nanoseconds) is below 1% and short enough to measure around every run.
constexpr uint64_t Turns = 300;
constexpr int Tries = 3;

struct Availability {
  bool available;
  std::string why;
};

const Availability& Here() {
  static const Availability here = [] {
    Availability a{false, ""};
    a.available = platform::Available(&a.why);
    return a;
  }();
  return here;
}

}  // namespace

std::optional<double> MeasureHz() {
  if (!Here().available) return std::nullopt;
  using Clock = std::chrono::steady_clock;
  Clock::duration fastest = Clock::duration::max();
  for (int i = 0; i < Tries; ++i) {
    const auto start = Clock::now();
    platform::AddChain(Turns);
    const auto elapsed = Clock::now() - start;
    if (elapsed < fastest) fastest = elapsed;
  }
  const double seconds = std::chrono::duration<double>(fastest).count();
  if (seconds <= 0) return std::nullopt;
  return static_cast<double>(Turns * platform::AddsPerTurn) / seconds;
}

std::string Method() {
  if (!Here().available) return "not measured: " + Here().why;
  return "a chain of " + std::to_string(Turns * platform::AddsPerTurn) + " dependent " + platform::Chain +
         ", one cycle each, timed by steady_clock; the fastest of " + std::to_string(Tries);
}

}  // namespace coreclock
