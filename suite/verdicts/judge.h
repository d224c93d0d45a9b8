// The verdicts: for one family and range of sizes, from its routines' side-by-side rounds, the
// fastest routine, those tied with it, the next one, the fastest's GB/s, cycles per byte and share
// of the read limit, and every routine that beat the read limit beyond the interval. The figures
// come in; nothing here times anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suite/rounds.h"

namespace verdicts {

// Nanoseconds per call: ns[round][routine][size], routines and sizes in the set's order.
using Times = std::vector<std::vector<std::vector<double>>>;

// A routine is bound by memory where its bytes come from memory (a streaming set) and its time is
// within this of the read limit's, which there reads as fast as memory delivers to one core: at
// least 80% of that bandwidth, where routines whose loops differ by three times in the cache come
// within a fifth of each other (XXH3 and CityHash64 on this chapter's machine).
constexpr double MemoryBound = 1.25;

struct Set {
  std::string family;                 // "CRC-32", "64-bit hashes", ...
  uint32_t low = 0, high = 0;         // the range, in bytes; high 0 for none
  bool stream = false;                // each call over bytes no recent call touched: from memory
  std::vector<uint32_t> sizes;        // the suite's sizes in it, ascending
  std::vector<std::string> routines;  // the suite's names
  std::vector<std::string> titles;    // for people: the report's label and the routine, or the routine
  std::optional<std::size_t> limit;   // the read limit among the routines, where it was timed
  std::optional<double> ghz;          // the core's clock during the rounds, where it was measured
  bool latency = false;               // dependent calls, each one's start waiting for the previous result
  Times ns;
  std::vector<int> blocks;            // the rounds of each block in turn; empty: one block
};

// Over the rounds, the median of the ratios, and an interval that covers both the spread between
// the rounds (the sign test's interval, suite/rounds.h) and the spread between the blocks: from
// the lowest to the highest of the blocks' own medians where they lie beyond it.
struct Spread {
  rounds::Summary over;         // low and high widened to the blocks' medians
  std::vector<double> blocks;   // each block's median
};
Spread SpreadOf(const std::vector<double>& ratios, const std::vector<int>& blocks);

// Round by round, the median over the sizes of routine A's time over B's: every size weighs alike.
std::vector<double> RangeRatios(const Times& ns, std::size_t A, std::size_t B);

struct Judged {
  std::size_t routine;
  rounds::Summary over;         // its ratios over the other routine of the comparison
  std::vector<double> blocks;   // their median in each block
};

struct Beaten {
  std::size_t routine;
  std::optional<uint32_t> size;  // empty: over the whole range
  rounds::Summary over;          // its time over the read limit's
  std::vector<double> blocks;
};

struct Verdict {
  std::size_t fastest = 0;
  std::vector<Judged> ties;     // ratio over the fastest, whose interval holds 1; by median
  std::optional<Judged> next;   // the fastest of the others
  double gbps = 0;              // the fastest's: per round the median over the sizes, then over the rounds
  std::optional<double> cycles_per_byte;
  std::optional<double> share;  // the read limit's time over the fastest's
  std::vector<Beaten> beaten;   // over the range first, then at each size, routines in order
  // In a streaming set, the routines bound by memory (their time over the read limit's at most
  // MemoryBound at the median), by median; where there are two or more, they are tied by memory
  // and next is the fastest of the others.
  std::vector<Judged> bound;
};

// The verdict of a set of at least one round and one routine besides the read limit.
Verdict Judge(const Set& set);

}  // namespace verdicts
