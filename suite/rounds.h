// Side-by-side timing: several routines over the same bytes in one process, in interleaved rounds,
// each round one short batch of calls per routine in a fresh random order, and every routine's
// time set against the first's as a ratio per round. A slow spell of a shared machine (another
// job, a change of clock) falls on the routines of a round alike and mostly cancels in its ratio,
// where figures taken minutes apart would carry it whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "timing/Measure.h"

namespace rounds {

// Calls timed calls of one routine over Len bytes at Data; returns the seconds they took.
using Batch = std::function<double(const uint8_t* Data, uint32_t Len, uint32_t Calls)>;

// The batch of Compute: the routine inlined into a loop of the suite's own timed call, so that the
// only indirect call, and the clock's two readings, come once a batch and not once a call.
template <class Compute>
Batch BatchOf(Compute compute) {
  return [compute](const uint8_t* Data, uint32_t Len, uint32_t Calls) {
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < Calls; ++i) TimedCall(compute, Data, Len);
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
  };
}

// The batch of Compute's dependent calls, the suite's latency mode: each call's start is
// Data + (the previous result & zero), so the processor cannot begin a call before the previous
// one has finished, and the compiler cannot know that zero is 0.
template <class Compute>
Batch LatencyBatchOf(Compute compute) {
  return [compute](const uint8_t* Data, uint32_t Len, uint32_t Calls) {
    uint64_t zero = 0;
    HideValue(zero);
    uint64_t previous = 0;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < Calls; ++i) previous = static_cast<uint64_t>(compute(Data + (previous & zero), Len));
    const auto stop = std::chrono::steady_clock::now();
    UseValue(previous);
    return std::chrono::duration<double>(stop - start).count();
  };
}

// How many calls make one batch of about Seconds (at least one).
uint32_t CallsFor(const Batch& batch, const uint8_t* Data, uint32_t Len, double Seconds);

// Rounds rounds, after one untimed round that warms the caches; in each, every batch once with
// its own count of calls, in an order drawn afresh from a generator seeded with Seed. Returns the
// seconds per call: times[round][routine], routines in the order given.
std::vector<std::vector<double>> Interleave(const std::vector<Batch>& batches, const std::vector<uint32_t>& calls,
                                            const uint8_t* Data, uint32_t Len, int Rounds, uint32_t Seed);

// Routine's time over Base's, round by round.
std::vector<double> Ratios(const std::vector<std::vector<double>>& times, std::size_t Routine, std::size_t Base);

// The median of the ratios, the order-statistic interval for it (the k-th smallest to the k-th
// largest, for the largest k whose two tails under a fair coin hold at most 1 - Confidence
// together: a sign test's interval, which assumes nothing of the ratios' spread; below six rounds
// at 95% none exists and it is the whole range, with its lower coverage), and how many rounds
// the routine was faster (ratio below 1) and slower (above 1).
struct Summary {
  int rounds = 0;
  double median = 0;
  double low = 0, high = 0;
  int rank = 0;           // low is the rank-th smallest ratio and high the rank-th largest
  double coverage = 0;    // the interval's chance of holding the true median
  int faster = 0, slower = 0;
};
Summary Summarize(std::vector<double> ratios, double Confidence = 0.95);

}  // namespace rounds
