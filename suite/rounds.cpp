#include "suite/rounds.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace rounds {

uint32_t CallsFor(const Batch& batch, const uint8_t* Data, uint32_t Len, double Seconds) {
  // Double until a batch takes a quarter of the aim (the clock's readings then weigh little),
  // then scale to the aim.
  uint32_t calls = 1;
  double took = batch(Data, Len, calls);
  while (took < Seconds / 4 && calls < (1u << 30)) {
    calls *= 2;
    took = batch(Data, Len, calls);
  }
  const double scaled = calls * Seconds / std::max(took, 1e-9);
  return static_cast<uint32_t>(std::lround(std::clamp(scaled, 1.0, double{1u << 30})));
}

std::vector<std::vector<double>> Interleave(const std::vector<Batch>& batches, const std::vector<uint32_t>& calls,
                                            const uint8_t* Data, uint32_t Len, int Rounds, uint32_t Seed) {
  std::mt19937 generator(Seed);
  std::vector<std::size_t> order(batches.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::vector<double>> times;
  for (int round = -1; round < Rounds; ++round) {
    std::shuffle(order.begin(), order.end(), generator);
    std::vector<double> row(batches.size());
    for (std::size_t i : order) row[i] = batches[i](Data, Len, calls[i]) / calls[i];
    if (round >= 0) times.push_back(row);
  }
  return times;
}

std::vector<double> Ratios(const std::vector<std::vector<double>>& times, std::size_t Routine, std::size_t Base) {
  std::vector<double> ratios;
  for (const auto& row : times) ratios.push_back(row[Routine] / row[Base]);
  return ratios;
}

namespace {

// P(X <= k) for X binomial with n trials of one half.
double BinomialTail(int n, int k) {
  double term = std::pow(0.5, n), sum = 0;  // C(n, 0) / 2^n
  for (int i = 0; i <= k; ++i) {
    sum += term;
    term = term * (n - i) / (i + 1);
  }
  return sum;
}

}  // namespace

Summary Summarize(std::vector<double> ratios, double Confidence) {
  Summary s;
  s.rounds = static_cast<int>(ratios.size());
  if (ratios.empty()) return s;
  std::sort(ratios.begin(), ratios.end());
  const int n = s.rounds;
  s.median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  // The interval from the k-th smallest to the k-th largest misses the median when k or more
  // ratios fall on one side of it: twice P(X <= k - 1).
  int k = 1;
  while (k < (n + 1) / 2 && 2 * BinomialTail(n, k) <= 1 - Confidence) ++k;
  s.rank = k;
  s.low = ratios[k - 1];
  s.high = ratios[n - k];
  s.coverage = 1 - 2 * BinomialTail(n, k - 1);
  for (double r : ratios) {
    s.faster += r < 1;
    s.slower += r > 1;
  }
  return s;
}

}  // namespace rounds
