// The side-by-side timing's arithmetic and its order of batches, with batches that only pretend to
// take time: the figures are worked out by hand, never timed.
#include "suite/rounds.h"
#include "suite/stream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

namespace {

TEST(Rounds, SummaryOfFortyOneRatiosInAnyOrder) {
  // 0.80, 0.81, ..., 1.20, shuffled by a stride of 17 (prime to 41).
  std::vector<double> ratios;
  for (int i = 0; i < 41; ++i) ratios.push_back(0.80 + 0.01 * ((i * 17) % 41));
  const rounds::Summary s = rounds::Summarize(ratios);
  EXPECT_EQ(s.rounds, 41);
  EXPECT_DOUBLE_EQ(s.median, 1.00);
  // Binomial(41, 1/2): P(X <= 13) = 0.013767 and P(X <= 14) = 0.029792, so k = 14: ranks 14 and 28.
  EXPECT_EQ(s.rank, 14);
  EXPECT_DOUBLE_EQ(s.low, 0.93);
  EXPECT_DOUBLE_EQ(s.high, 1.07);
  EXPECT_NEAR(s.coverage, 0.972467, 1e-6);
  EXPECT_EQ(s.faster, 20);  // 1.00 itself is neither
  EXPECT_EQ(s.slower, 20);
}

TEST(Rounds, IntervalRankAndCoverageForFewRounds) {
  struct Expect {
    int n, rank;
    double coverage;  // 1 - 2 P(X <= rank - 1)
  };
  for (const Expect& e : {Expect{1, 1, 0.0}, Expect{5, 1, 1 - 2.0 / 32}, Expect{6, 1, 1 - 2.0 / 64},
                          Expect{9, 2, 1 - 2 * 10.0 / 512}, Expect{10, 2, 1 - 2 * 11.0 / 1024},
                          Expect{17, 5, 1 - 2 * (1 + 17 + 136 + 680 + 2380) / 131072.0}}) {
    std::vector<double> ratios;
    for (int i = e.n; i >= 1; --i) ratios.push_back(i);  // descending: 1..n once sorted
    const rounds::Summary s = rounds::Summarize(ratios);
    EXPECT_EQ(s.rank, e.rank) << e.n << " rounds";
    EXPECT_DOUBLE_EQ(s.low, e.rank) << e.n << " rounds";
    EXPECT_DOUBLE_EQ(s.high, e.n + 1 - e.rank) << e.n << " rounds";
    EXPECT_NEAR(s.coverage, e.coverage, 1e-12) << e.n << " rounds";
    EXPECT_DOUBLE_EQ(s.median, (e.n + 1) / 2.0) << e.n << " rounds";  // for 10: the mean of 5 and 6
  }
}

TEST(Rounds, RatiosAreEachRoutineOverTheBaseRoundByRound) {
  const std::vector<std::vector<double>> times{{2.0, 1.0, 6.0}, {4.0, 3.0, 4.0}};
  EXPECT_EQ(rounds::Ratios(times, 1, 0), (std::vector<double>{0.5, 0.75}));
  EXPECT_EQ(rounds::Ratios(times, 2, 0), (std::vector<double>{3.0, 1.0}));
  const rounds::Summary s = rounds::Summarize(rounds::Ratios(times, 1, 0));
  EXPECT_EQ(s.faster, 2);
  EXPECT_EQ(s.slower, 0);
}

// Batches that log their turn and take Calls times their own seconds per call.
struct Log {
  std::vector<int> turns;
  std::vector<uint32_t> calls;
};
rounds::Batch Pretend(Log& log, int routine, double per_call) {
  return [&log, routine, per_call](const uint8_t*, uint32_t, uint32_t Calls) {
    log.turns.push_back(routine);
    log.calls.push_back(Calls);
    return per_call * Calls;
  };
}

TEST(Rounds, EveryRoundTimesEachRoutineOnceInAFreshOrder) {
  Log log;
  const std::vector<rounds::Batch> batches{Pretend(log, 0, 2e-6), Pretend(log, 1, 1e-6), Pretend(log, 2, 3e-6)};
  const auto times = rounds::Interleave(batches, {10, 20, 30}, nullptr, 0, 41, 7);
  ASSERT_EQ(times.size(), 41u);
  for (const auto& row : times) EXPECT_EQ(row, (std::vector<double>{2e-6, 1e-6, 3e-6}));
  // One untimed round first, then the 41: each a permutation, with its own count of calls.
  ASSERT_EQ(log.turns.size(), 42u * 3);
  std::set<std::vector<int>> orders;
  for (std::size_t r = 0; r < 42; ++r) {
    const std::vector<int> order(log.turns.begin() + 3 * r, log.turns.begin() + 3 * r + 3);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{0, 1, 2})) << "round " << r;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(log.calls[3 * r + i], 10u * (order[i] + 1));
    orders.insert(order);
  }
  EXPECT_EQ(orders.size(), 6u);  // every one of the 3! orders shows up in 42 rounds
  // The same seed gives the same orders.
  Log again;
  rounds::Interleave({Pretend(again, 0, 1), Pretend(again, 1, 1), Pretend(again, 2, 1)}, {1, 1, 1}, nullptr, 0, 41, 7);
  EXPECT_EQ(again.turns, log.turns);
}

TEST(Rounds, CallsForABatchOfTheTimeAskedFor) {
  Log log;
  // 1 us a call: 1, 2, 4 and 8 calls (8 us, a quarter of 30 reached), then 30.
  EXPECT_EQ(rounds::CallsFor(Pretend(log, 0, 1e-6), nullptr, 0, 30e-6), 30u);
  EXPECT_EQ(log.calls, (std::vector<uint32_t>{1, 2, 4, 8}));
  // A call slower than the whole aim is still one call.
  EXPECT_EQ(rounds::CallsFor(Pretend(log, 0, 1e-3), nullptr, 0, 30e-6), 1u);
}

}  // namespace

// The streaming buffer's parts follow one another and start again at its beginning only when the
// next would run past its end: between two reads of a byte, the whole buffer but one part.
TEST(StreamBuffer, PartsFollowOneAnotherAndWrapAtTheEnd) {
  std::vector<uint8_t> block(640);
  suite::StreamBuffer stream{block.data(), block.size(), 0};
  std::vector<std::ptrdiff_t> starts;
  for (int i = 0; i < 7; ++i) starts.push_back(stream.Next(128) - block.data());
  EXPECT_EQ(starts, (std::vector<std::ptrdiff_t>{0, 128, 256, 384, 512, 0, 128}));
  // A part that does not divide the buffer: the tail too short for one is never read.
  suite::StreamBuffer odd{block.data(), block.size(), 0};
  starts.clear();
  for (int i = 0; i < 4; ++i) starts.push_back(odd.Next(256) - block.data());
  EXPECT_EQ(starts, (std::vector<std::ptrdiff_t>{0, 256, 0, 256}));
}
