/*
 * Compares routines by ratios of times taken in the same round, so that what slows a whole round
 * largely cancels out. Judge first settles on the fastest routine, then sorts the others into ties
 * and the next one, and last compares the routines with the read limit where there is one. Each
 * comparison goes through RangeRatios or per-size ratios, and SpreadOf adds the interval on which
 * ties and beaten limits are decided.
 */
#include "suite/verdicts/judge.h"

#include <algorithm>
#include <stdexcept>

namespace verdicts {

namespace {

// Takes a copy, since it sorts. The values must not be empty; an even count gives the mean of the
// middle two, so 1, 2, 4, 10 give 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Holds(const rounds::Summary& s, double value) { return s.low <= value && value <= s.high; }

}  // namespace

// Ratios of 0.5, 1 and 3 at three sizes make that round's ratio 1, so one extreme size does not
// carry the range.
std::vector<double> RangeRatios(const Times& ns, std::size_t A, std::size_t B) {
  std::vector<double> ratios;
  ratios.reserve(ns.size());
  for (const auto& round : ns) {
    std::vector<double> at;
    for (std::size_t s = 0; s < round[A].size(); ++s) at.push_back(round[A][s] / round[B][s]);
    ratios.push_back(Median(at));
  }
  return ratios;
}

// Blocks gives the counts by which the ratios are cut up in order: counts 3 and 2 over 1.0, 1.1,
// 1.2, 0.8, 0.9 give medians 1.1 and 0.85, and the interval is stretched to hold both.
Spread SpreadOf(const std::vector<double>& ratios, const std::vector<int>& blocks) {
  Spread spread{rounds::Summarize(ratios), {}};
  if (blocks.size() < 2) return spread;
  std::size_t at = 0;
  for (int count : blocks) {
    const std::size_t end = std::min(ratios.size(), at + static_cast<std::size_t>(count));
    // A block in which the set had no rounds adds no median, so the result may hold fewer medians
    // than there are counts.
    if (end > at) spread.blocks.push_back(Median(std::vector<double>(ratios.begin() + at, ratios.begin() + end)));
    at = end;
  }
  for (double m : spread.blocks) {
    spread.over.low = std::min(spread.over.low, m);
    spread.over.high = std::max(spread.over.high, m);
  }
  return spread;
}

Verdict Judge(const Set& set) {
  std::vector<std::size_t> candidates;
  // Without a read limit the optional is empty and equals no index, so every routine is a
  // candidate.
  for (std::size_t r = 0; r < set.routines.size(); ++r)
    if (r != set.limit) candidates.push_back(r);
  if (set.ns.empty() || candidates.empty() || set.sizes.empty())
    throw std::invalid_argument("a verdict needs rounds, sizes and a routine besides the read limit");

  const auto median_over = [&](std::size_t a, std::size_t b) { return Median(RangeRatios(set.ns, a, b)); };
  // The quickest over the first, then, because a median of ratios need not order three routines as
  // their medians over one base do, confirmed: the fastest is one over which no other is faster at
  // the median. A cycle of such routines ends after as many steps as there are routines.
  Verdict v;
  v.fastest = candidates[0];
  // Only a median strictly below 1 replaces the first candidate, so on equal times the earlier
  // routine stays.
  double best = 1;
  for (std::size_t r : candidates)
    if (const double m = median_over(r, candidates[0]); m < best) best = m, v.fastest = r;
  for (std::size_t step = 0; step < candidates.size(); ++step) {
    std::optional<std::size_t> quicker;
    double least = 1;
    for (std::size_t r : candidates)
      if (r != v.fastest)
        if (const double m = median_over(r, v.fastest); m < least) least = m, quicker = r;
    if (!quicker) break;
    v.fastest = *quicker;
  }

  std::vector<Judged> judged;
  for (std::size_t r : candidates)
    if (r != v.fastest) {
      Spread spread = SpreadOf(RangeRatios(set.ns, r, v.fastest), set.blocks);
      judged.push_back({r, spread.over, std::move(spread.blocks)});
    }
  std::stable_sort(judged.begin(), judged.end(),
                   [](const Judged& a, const Judged& b) { return a.over.median < b.over.median; });
  // The search for ties goes on after next is found: a routine with a higher median may have an
  // interval wide enough to reach down to 1.
  for (const Judged& j : judged) {
    if (Holds(j.over, 1))
      v.ties.push_back(j);
    else if (!v.next)
      v.next = j;
  }

  std::vector<double> gbps;
  for (const auto& round : set.ns) {
    std::vector<double> at;
    // Bytes per nanosecond are GB/s: 64 bytes in 4 ns make 16.
    for (std::size_t s = 0; s < set.sizes.size(); ++s) at.push_back(set.sizes[s] / round[v.fastest][s]);
    gbps.push_back(Median(at));
  }
  v.gbps = Median(gbps);
  // Cycles per nanosecond over bytes per nanosecond: 4 GHz at 16 GB/s is 0.25 cycles per byte.
  if (set.ghz) v.cycles_per_byte = *set.ghz / v.gbps;

  if (set.limit) {
    const std::size_t limit = *set.limit;
    v.share = median_over(limit, v.fastest);
    if (set.stream) {
      for (std::size_t r : candidates)
        if (Spread s = SpreadOf(RangeRatios(set.ns, r, limit), set.blocks); s.over.median <= MemoryBound)
          v.bound.push_back({r, s.over, std::move(s.blocks)});
      std::stable_sort(v.bound.begin(), v.bound.end(),
                       [](const Judged& a, const Judged& b) { return a.over.median < b.over.median; });
      if (v.bound.size() >= 2) {
        const auto is_bound = [&](std::size_t r) {
          return std::any_of(v.bound.begin(), v.bound.end(), [r](const Judged& b) { return b.routine == r; });
        };
        // The next one found above may itself be bound by memory, so it is chosen again. Judged is
        // sorted by median and still holds the ties, so the first unbound routine in it is the
        // quickest, even if its interval also ties it with the fastest.
        v.next.reset();
        for (const Judged& j : judged)
          if (!is_bound(j.routine)) {
            v.next = j;
            break;
          }
      }
    }
    // The whole widened interval must lie below 1; one block whose median reaches 1 is enough to
    // keep a routine out.
    for (std::size_t r : candidates)
      if (Spread s = SpreadOf(RangeRatios(set.ns, r, limit), set.blocks); s.over.high < 1)
        v.beaten.push_back({r, std::nullopt, s.over, std::move(s.blocks)});
    // Each size is judged alone as well, since a win at one size can vanish in the median over the
    // range.
    for (std::size_t r : candidates)
      for (std::size_t s = 0; s < set.sizes.size(); ++s) {
        std::vector<double> ratios;
        for (const auto& round : set.ns) ratios.push_back(round[r][s] / round[limit][s]);
        if (Spread over = SpreadOf(ratios, set.blocks); over.over.high < 1)
          v.beaten.push_back({r, set.sizes[s], over.over, std::move(over.blocks)});
      }
  }
  return v;
}

}  // namespace verdicts
