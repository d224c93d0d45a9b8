#include "timing/CoreClock.h"

#include <algorithm>
#include <chrono>

namespace coreclock {

namespace {

constexpr int Tries = 3;

struct Here {
  std::vector<platform::Chain> chains;
  std::string why;
};

const Here& Platform() {
  static const Here here = [] {
    Here h;
    h.chains = platform::Chains(&h.why);
    return h;
  }();
  return here;
}

uint64_t TurnsOf(const platform::Chain& chain) { return std::max<uint64_t>(1, platform::TimedCycles / (chain.per_turn * chain.cycles)); }

}  // namespace

std::optional<double> ClockOf(const std::vector<ChainTimes>& timings) {
  double highest = 0;
  for (const ChainTimes& chain : timings) {
    // A try of no time missed the clock's tick: it says nothing of the rate.
    double fastest = 0;
    for (double seconds : chain.seconds)
      if (seconds > 0 && (fastest == 0 || seconds < fastest)) fastest = seconds;
    if (fastest > 0) highest = std::max(highest, chain.cycles / fastest);
  }
  if (highest <= 0) return std::nullopt;
  return highest;
}

std::optional<double> MeasureHz() {
  using Clock = std::chrono::steady_clock;
  std::vector<ChainTimes> timings;
  for (const platform::Chain& chain : Platform().chains) {
    const uint64_t turns = TurnsOf(chain);
    ChainTimes timed{static_cast<double>(turns * chain.per_turn * chain.cycles), {}};
    for (int i = 0; i < Tries; ++i) {
      const auto start = Clock::now();
      chain.run(turns);
      timed.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    timings.push_back(std::move(timed));
  }
  return ClockOf(timings);
}

std::string Method() {
  const Here& here = Platform();
  if (here.chains.empty()) return "not measured: " + here.why;
  std::string chains;
  for (const platform::Chain& chain : here.chains) {
    if (!chains.empty()) chains += "; ";
    chains += std::to_string(TurnsOf(chain) * chain.per_turn) + " " + chain.what + ", " +
              std::to_string(chain.cycles) + (chain.cycles == 1 ? " cycle" : " cycles") + " each";
  }
  return "the highest rate of " + std::to_string(here.chains.size()) +
         " chains of dependent instructions, which contention slows but never speeds up, each timed by "
         "steady_clock, the fastest of " + std::to_string(Tries) + ": " + chains;
}

}  // namespace coreclock
