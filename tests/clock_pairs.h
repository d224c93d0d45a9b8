// The core's clock against a chain of instructions of known latency, for the processor tests:
// pairs of a clock measurement and a timing of the chain, moments apart, in alternating order;
// the median over the pairs of the cycles per instruction that the clock gives. A shared machine
// that slows one side of a pair moves single pairs, not the median of 21.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "timing/CoreClock.h"

// Chain(Turns) runs Turns turns of PerTurn dependent instructions. 0 when the clock gave nothing.
template <class Chain>
double MedianCyclesPerInstruction(Chain chain, uint64_t Turns, uint64_t PerTurn) {
  // The fastest of three, as the clock's own measurement.
  const auto seconds = [&] {
    using Clock = std::chrono::steady_clock;
    Clock::duration fastest = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
      const auto start = Clock::now();
      chain(Turns);
      fastest = std::min(fastest, Clock::now() - start);
    }
    return std::chrono::duration<double>(fastest).count();
  };
  std::vector<double> cycles;
  for (int pair = 0; pair < 21; ++pair) {
    double hz = 0, taken = 0;
    if (pair % 2 == 0) {
      hz = coreclock::MeasureHz().value_or(0);
      taken = seconds();
    } else {
      taken = seconds();
      hz = coreclock::MeasureHz().value_or(0);
    }
    if (hz <= 0) return 0;
    cycles.push_back(hz * taken / static_cast<double>(Turns * PerTurn));
  }
  std::sort(cycles.begin(), cycles.end());
  return cycles[cycles.size() / 2];
}
