// The core's clock, measured in the process that uses it: chains of dependent instructions of
// known latency, timed by steady_clock. The timestamp counter is no help: it runs at the
// processor's nominal rate, while the core's clock follows the load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace coreclock {

// The core's clock now, in Hz: the highest of the rates that the platform's chains give, each
// the fastest of three of about 10 microseconds. No instruction of a chain can finish before the
// one it waits for plus its latency, so a chain never reads the clock high; a chain that an
// interrupt, another program or a busy sibling core cut into reads it low, and another kind of
// chain, held up by other things, still reads it right. Empty where there is no measurement: no
// chain for this processor, or an emulator, whose speed says nothing of a core's.
std::optional<double> MeasureHz();

// The clock from the chains' timings: each chain's cycles in one timing and the seconds of each of
// its tries. A chain's rate is that of its fastest try that took any time, the clock the highest
// rate of any chain; empty when no try took any time. MeasureHz's choice, apart from its timing.
struct ChainTimes {
  double cycles;
  std::vector<double> seconds;
};
std::optional<double> ClockOf(const std::vector<ChainTimes>& timings);

// How the clock is measured, in words; or why it is not.
std::string Method();

// The platform's part.
namespace platform {
// Dependent instructions of one kind: each waits for the one before.
struct Chain {
  const char* what;              // e.g. "64-bit register adds (add %rdx, %rax)"
  uint64_t per_turn;             // instructions in one turn of run's loop
  uint64_t cycles;               // the least that one takes on any core of the processor's kind
  void (*run)(uint64_t turns);   // turns is at least 1
};
// The chains that run on this processor; none where there is no measurement, and then Why says
// why.
std::vector<Chain> Chains(std::string* Why);
// The cycles that one timing of a chain lasts: long enough that the clock's own cost and tick are
// below 1% of it, short enough to measure around every run.
extern const uint64_t TimedCycles;
}  // namespace platform

}  // namespace coreclock
