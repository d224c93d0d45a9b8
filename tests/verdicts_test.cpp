// The suite's verdicts without timing anything: the judgement and its words against figures worked
// out by hand, at the rounds a run makes (201); the rounds' driver against stand-in routines whose
// time per call is set per routine and size on a fake clock with slow spells; and the record's JSON
// writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "suite/verdicts/busy.h"
#include "suite/verdicts/json.h"
#include "suite/verdicts/judge.h"
#include "suite/verdicts/sets.h"
#include "suite/verdicts/text.h"

namespace {

using verdicts::Set;
using verdicts::Times;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A set whose Times(round, routine, size index) gives ns per call.
template <class Ns>
Set Made(std::string family, uint32_t low, uint32_t high, std::vector<uint32_t> sizes, std::vector<std::string> routines,
         int rounds, Ns ns) {
  Set set;
  set.family = std::move(family);
  set.low = low;
  set.high = high;
  set.sizes = std::move(sizes);
  set.routines = routines;
  set.titles = routines;
  for (std::size_t r = 0; r < routines.size(); ++r)
    if (routines[r] == "ref_read_limit") set.limit = r;
  set.ghz = 3.0;
  set.ns.assign(rounds, std::vector<std::vector<double>>(routines.size(), std::vector<double>(set.sizes.size())));
  for (int n = 0; n < rounds; ++n)
    for (std::size_t r = 0; r < routines.size(); ++r)
      for (std::size_t s = 0; s < set.sizes.size(); ++s) set.ns[n][r][s] = ns(n, r, s);
  return set;
}

// 0 to 200, each once, in an order that is neither ascending nor tied to another's.
int Shuffled(int n, int stride) { return (n * stride) % 201; }

// --- The judgement's words, on nine rounds (the ratios ranked 2 and 8): each routine's time at
// each size its time over the first routine's there, times a factor of its own for the round; the
// first takes size / 10 ns, 10 GB/s, at a clock of 3 GHz.
const std::vector<double> SpreadB{1.00, 0.96, 1.04, 0.97, 1.03, 0.98, 1.02, 0.99, 1.01};
const std::vector<double> SpreadC{1.000, 0.996, 1.004, 0.997, 1.003, 0.998, 1.002, 0.999, 1.001};
const std::vector<double> Flat(9, 1.0);

struct Member {
  std::string routine, title;
  std::vector<double> ratios;  // at each size
  std::vector<double> spread;  // each round's factor
};

Set NineRounds(std::string family, uint32_t low, uint32_t high, std::vector<uint32_t> sizes, std::vector<Member> members) {
  std::vector<std::string> routines;
  for (const Member& m : members) routines.push_back(m.routine);
  Set set = Made(std::move(family), low, high, sizes, routines, 9, [&](int n, std::size_t r, std::size_t s) {
    return sizes[s] / 10.0 * members[r].ratios[s] * members[r].spread[n];
  });
  for (std::size_t r = 0; r < members.size(); ++r) set.titles[r] = members[r].title;
  return set;
}

std::vector<Set> NineRoundSets() {
  return {
      // pascal the fastest at the median over the sizes. zlib's ratios 0.9, 1.02, 1.2 (the median
      // 1.02, spread 4% over the rounds) hold 1: tied. ISA-L's 1.5, 1.04, 0.8 (1.04, spread 0.4%) do
      // not, though they hold 1 against zlib's: no chain. By the minimum over the sizes ISA-L would
      // be the fastest, by the maximum zlib would be apart. The read limit's 0.5, 0.25, 0.2: a share
      // of 25%, 20% at the largest size.
      NineRounds("CRC-32", 16384, 65536, {16384, 51200, 65536},
                 {{"pascal", "pascal", {1, 1, 1}, Flat},
                  {"zlib_crc32", "zlib1.dll (zlib_crc32)", {0.9, 1.02, 1.2}, SpreadB},
                  {"isal_crc32", "libcrc32.dll (isal_crc32)", {1.5, 1.04, 0.8}, SpreadC},
                  {"libdeflate_crc32", "libzlib1.dll (libdeflate_crc32)", {1.3, 1.3, 1.3}, Flat},
                  {"ref_read_limit", "ref_read_limit", {0.5, 0.25, 0.2}, Flat}}),
      // XXH3 at half of CityHash64's time beats the read limit at 256 and 4096 bytes (0.5 / 0.6 and
      // 0.5 / 0.8), not at 1024 (0.5 / 0.4): over the range, at the median, 0.833.
      NineRounds("64-bit hashes", 256, 4096, {256, 1024, 4096},
                 {{"CityHash64", "CityHash64", {1, 1, 1}, Flat},
                  {"XXH3_64bits", "XXH3_64bits", {0.5, 0.5, 0.5}, Flat},
                  {"ref_read_limit", "ref_read_limit", {0.6, 0.4, 0.8}, Flat}}),
      // Four sizes: the median is the mean of the middle two ratios (1.1 and 1.3 for CityHash64).
      NineRounds("64-bit hashes", 1, 64, {1, 4, 16, 64},
                 {{"XXH3_64bits", "XXH3_64bits", {1, 1, 1, 1}, Flat},
                  {"CityHash64", "CityHash64", {0.7, 1.1, 1.3, 2.0}, Flat},
                  {"ref_read_limit", "ref_read_limit", {0.1, 0.2, 0.3, 0.4}, Flat}}),
  };
}

std::vector<verdicts::Verdict> JudgeAll(const std::vector<Set>& sets) {
  std::vector<verdicts::Verdict> judged;
  for (const Set& set : sets) judged.push_back(verdicts::Judge(set));
  return judged;
}

// The figures the Python summary printed from these rounds when it judged them itself, each ratio
// with its unit, and the ranges' column wide enough for "over 64 KB to 32 MB".
TEST(Verdicts, LinesWorkedOutByHand) {
  const std::vector<Set> sets = NineRoundSets();
  EXPECT_EQ(Joined(verdicts::Printed(9, 100, sets, JudgeAll(sets))),
            "\n"
            "Verdicts: the fastest routine of each family for buffers of each range of sizes, timed side by side on this machine: 9\n"
            "  rounds; in a round each routine runs a batch of about 100 us at each size of the range, in random order, over zero\n"
            "  bytes at an aligned start, as the report calls them.\n"
            "A ratio is a routine's time over the fastest's (in a round the median over the range's sizes, then the median over the\n"
            "  rounds), with an interval of the ratios ranked 2 and 8 of the 9 rounds (a sign test's interval, 96.1% for the median),\n"
            "  from one spell of the machine. The interval shows how far the ratio moved between rounds, not over a run; it does not\n"
            "  promise where another run will put it: under other load, on another processor or after a rebuild a ratio can fall\n"
            "  outside it, and a tie can break.\n"
            "\"=\": tied, the interval holds 1; then the next routine. The figures are the fastest's; our yardsticks are left out.\n"
            "  CRC-32         16 to 64 KB          pascal = zlib1.dll (zlib_crc32) 1.020x the time (0.989 to 1.051): 10.0 GB/s, 0.300\n"
            "                                      cycles/B, 25% of the read limit; next libcrc32.dll (isal_crc32) 1.040x the time\n"
            "                                      (1.037 to 1.043)\n"
            "  64-bit hashes  256 B to 4 KB        XXH3_64bits: 20.0 GB/s, 0.150 cycles/B, 120% of the read limit; next CityHash64\n"
            "                                      2.000x the time (2.000 to 2.000); the read limit beaten by XXH3_64bits over the\n"
            "                                      range 0.833x its time (0.833 to 0.833), XXH3_64bits at 256 B 0.833x its time\n"
            "                                      (0.833 to 0.833), XXH3_64bits at 4,096 B 0.625x its time (0.625 to 0.625)\n"
            "  64-bit hashes  1 to 64 B            XXH3_64bits: 10.0 GB/s, 0.300 cycles/B, 25% of the read limit; next CityHash64\n"
            "                                      1.200x the time (1.200 to 1.200)\n"
            "\n"
            "Ceiling check: FAILED, the read limit was beaten beyond the interval at 2 routine and size(s) of the rounds, where it is\n"
            "  no ceiling (time over the read limit's): 64-bit hashes XXH3_64bits at 256 B 0.833x (0.833 to 0.833); 64-bit hashes\n"
            "  XXH3_64bits at 4,096 B 0.625x (0.625 to 0.625).\n");
  const std::vector<Set> first(sets.begin(), sets.begin() + 1);
  const auto unbeaten = verdicts::Printed(9, 100, first, JudgeAll(first));
  EXPECT_EQ(unbeaten.back(), "Ceiling check: no routine beat the read limit at any size of the rounds.");
  EXPECT_FALSE(verdicts::CeilingBeaten(JudgeAll(first)));
  EXPECT_TRUE(verdicts::CeilingBeaten(JudgeAll(sets)));
}

TEST(Verdicts, WithoutAClockOrAReadLimitTheirFiguresAreDashes) {
  Set set = NineRoundSets()[2];
  set.ghz.reset();
  set.limit.reset();
  set.routines.pop_back();
  set.titles.pop_back();
  for (auto& round : set.ns) round.pop_back();
  EXPECT_EQ(verdicts::Line(set, verdicts::Judge(set)),
            "  64-bit hashes  1 to 64 B            XXH3_64bits: 10.0 GB/s, - cycles/B, - of the read limit; next CityHash64 "
            "1.200x the time (1.200 to 1.200)");
}

// --- At 201 rounds: A takes Size / G ns at size s, G 5, 10 and 20 GB/s over the sizes, times a load
// of its round from 1.000 to 1.200, each once; B takes A's time times 0.9, 1.0 and 1.1 over the
// sizes times a factor of its round from 0.900 to 1.100, each once; the read limit a quarter of A's.
constexpr int Rounds = 201;
const std::vector<uint32_t> Sizes{256, 1024, 4096};
double LoadOf(int n) { return 1 + 0.001 * Shuffled(n, 59); }
double FactorOf(int n) { return 1 + 0.001 * (Shuffled(n, 37) - 100); }
double TimeOfA(int n, std::size_t s) { return Sizes[s] / (5.0 * (1 << s)) * LoadOf(n); }

Set Spread() {
  return Made("CRC-32", 256, 4096, Sizes, {"A", "B", "ref_read_limit"}, Rounds, [](int n, std::size_t r, std::size_t s) {
    const double a = TimeOfA(n, s);
    return r == 0 ? a : r == 1 ? a * (0.9 + 0.1 * s) * FactorOf(n) : a / 4;
  });
}

TEST(Verdicts, TheIntervalIsTheRatiosRankedFromTheRoundsRun) {
  const Set set = Spread();
  const verdicts::Verdict v = verdicts::Judge(set);
  EXPECT_EQ(set.routines[v.fastest], "A");  // B's median is 1.000, not below
  ASSERT_EQ(v.ties.size(), 1u);
  // Of 201 rounds the sign test's interval is from the 87th smallest to the 87th largest (95.2%):
  // B's factors 0.900 to 1.100 in steps of 0.001, so 0.986 and 1.014.
  EXPECT_EQ(v.ties[0].over.rounds, 201);
  EXPECT_NEAR(v.ties[0].over.median, 1.000, 1e-12);
  EXPECT_NEAR(v.ties[0].over.low, 0.986, 1e-12);
  EXPECT_NEAR(v.ties[0].over.high, 1.014, 1e-12);
  EXPECT_NE(verdicts::Heading(Rounds, 100, {}).find("the ratios ranked 87 and 115 of the 201 rounds (a sign test's "
                                                    "interval, 95.2% for the median)"),
            std::string::npos);
  // Its GB/s: in a round the median over the sizes (10 / load), then over the rounds (load 1.100):
  // 9.09, where the largest size would give 18.2; its share of the read limit 25%.
  EXPECT_NEAR(v.gbps, 10 / 1.1, 1e-9);
  EXPECT_NEAR(*v.cycles_per_byte, 3.0 / (10 / 1.1), 1e-9);
  EXPECT_NEAR(*v.share, 0.25, 1e-12);
  EXPECT_EQ(verdicts::Line(set, v),
            "  CRC-32         256 B to 4 KB        A = B 1.000x the time (0.986 to 1.014): 9.09 GB/s, 0.330 cycles/B, 25% of the "
            "read limit");
}

TEST(Verdicts, TheFastestBeatsEveryOtherNotOnlyTheFirst) {
  // Five kinds of round, X's and Y's time over A's: X has the lower median over A (0.9 to Y's 0.96),
  // but Y is faster than X in three rounds of five (its median over X 0.990), and than A (A's over
  // Y 1.042). Medians of ratios need not order three routines as their medians over one base do.
  const std::vector<double> x{0.1, 0.2, 0.9, 0.95, 0.97}, y{1.5, 1.6, 0.8, 0.85, 0.96};
  const Set set = Made("64-bit hashes", 16384, 65536, {16384, 65536}, {"A", "X", "Y"}, Rounds,
                       [&](int n, std::size_t r, std::size_t s) {
                         const double a = (s + 1) * 1000.0 * LoadOf(n);
                         if (r == 0) return a;
                         const std::vector<double>& kind = r == 1 ? x : y;
                         return a * kind[static_cast<std::size_t>(n % 5)];
                       });
  const verdicts::Verdict v = verdicts::Judge(set);
  EXPECT_EQ(set.routines[v.fastest], "Y");
  ASSERT_TRUE(v.next);
  EXPECT_EQ(set.routines[v.next->routine], "X");
  EXPECT_NEAR(v.next->over.median, 0.97 / 0.96, 1e-9);
}

TEST(Verdicts, TheCeilingIsBeatenOnlyBeyondTheInterval) {
  // C's time over the read limit's 0.890 to 1.090 a round, its median 0.990 below 1 but its
  // interval (0.976 to 1.004) holding 1: not beaten. D's 0.880 to 1.080: 0.980 (0.966 to 0.994).
  const Set set = Made("32-bit hashes", 16384, 65536, {16384, 65536}, {"C", "D", "ref_read_limit"}, Rounds,
                       [](int n, std::size_t r, std::size_t s) {
                         const double limit = (s + 1) * 2000.0 * LoadOf(n);
                         return r == 2 ? limit : limit * (1 + 0.001 * (Shuffled(n, 37) - (r == 0 ? 110 : 120)));
                       });
  const verdicts::Verdict v = verdicts::Judge(set);
  const std::string line = verdicts::Line(set, v);
  EXPECT_NE(line.find("; the read limit beaten by D over the range 0.980x its time (0.966 to 0.994), D at 16,384 B "
                      "0.980x its time (0.966 to 0.994), D at 65,536 B 0.980x its time (0.966 to 0.994)"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find("by C"), std::string::npos) << line;
  EXPECT_EQ(line.find(", C "), std::string::npos) << line;
  EXPECT_EQ(verdicts::CeilingCheck({set}, {v}),
            "Ceiling check: FAILED, the read limit was beaten beyond the interval at 2 routine and size(s) of the rounds, "
            "where it is no ceiling (time over the read limit's): 32-bit hashes D at 16,384 B 0.980x (0.966 to 0.994); "
            "32-bit hashes D at 65,536 B 0.980x (0.966 to 0.994).");
}

// --- Past the caches. The ranges meet, from 1 byte on, each named by its bounds.
TEST(Verdicts, TheRangesMeetAndSayWhereTheyBeginAndEnd) {
  const struct {
    uint32_t low, high;
    const char* text;
  } ranges[] = {{1, 128, "1 to 128 B          "},          {129, 8192, "129 B to 8 KB       "},
                {8193, 65536, "over 8 KB to 64 KB  "},     {65537, 33554432, "over 64 KB to 32 MB "},
                {33554433, 0, "over 32 MB          "}};
  for (const auto& range : ranges) {
    Set set = NineRoundSets()[2];
    set.low = range.low;
    set.high = range.high;
    EXPECT_EQ(verdicts::Line(set, verdicts::Judge(set)).substr(0, 38), std::string("  64-bit hashes  ") + range.text + " ")
        << range.low;
  }
}

// From memory the read limit reads as fast as memory delivers to one core: routines within 1.25
// times its time are bound by memory, and two or more of them tied there, with no winner named.
// A takes 1.10 times the read limit's time (14 GB/s at 3 GHz), B 1.20 and C 2.00; each round a
// load of its own on all alike (1.000 to 1.200, the median 1.100): A's GB/s 14 / 1.10 / 1.100.
Set FromMemory(double b) {
  Set set = Made("64-bit hashes", 33554433, 0, {1u << 20, 4u << 20}, {"A", "B", "C", "ref_read_limit"}, Rounds,
                 [b](int n, std::size_t r, std::size_t s) {
                   const double limit = (s == 0 ? 1u << 20 : 4u << 20) / 14.0 * LoadOf(n);
                   const double over[] = {1.10, b, 2.00, 1.0};
                   return limit * over[r];
                 });
  set.stream = true;
  return set;
}

TEST(Verdicts, FromMemoryThoseNearTheReadLimitAreBoundByMemoryAndTied) {
  const Set set = FromMemory(1.20);
  const verdicts::Verdict v = verdicts::Judge(set);
  ASSERT_EQ(v.bound.size(), 2u);
  EXPECT_EQ(verdicts::Line(set, v, 201),
            "  64-bit hashes  over 32 MB           bound by memory and tied: A 1.100x, B 1.200x the read limit's time, "
            "figures of A: 11.6 GB/s, 0.259 cycles/B, 91% of the read limit; next C 1.818x the time (1.818 to 1.818); "
            "read from memory, parts of 1 MB and 4 MB that no recent call read");
  // One alone is named as the fastest, and said to be bound.
  const Set alone = FromMemory(1.30);
  EXPECT_EQ(verdicts::Line(alone, verdicts::Judge(alone)).rfind(
                "  64-bit hashes  over 32 MB           A, bound by memory (1.100x the read limit's time): 11.6 GB/s, "
                "0.259 cycles/B, 91% of the read limit; next B 1.182x the time",
                0),
            0u);
  // In the cache the same times name the fastest: the read limit is no memory's there.
  Set hot = FromMemory(1.20);
  hot.stream = false;
  const verdicts::Verdict in_cache = verdicts::Judge(hot);
  EXPECT_TRUE(in_cache.bound.empty());
  EXPECT_EQ(verdicts::Line(hot, in_cache).substr(38, 40), "A: 11.6 GB/s, 0.259 cycles/B, 91% of the");
  // A set of fewer rounds than the heading's says how many, and its interval's ranks.
  Set fewer = FromMemory(1.20);
  fewer.ns.resize(21);
  EXPECT_NE(verdicts::Line(fewer, verdicts::Judge(fewer), 201).find("; 21 rounds (ratios ranked 6 and 16, 97.3%)"),
            std::string::npos);
}

// --- The rounds' driver against stand-ins on a fake clock: each routine's time per call is set per
// size, and the machine runs at 1.5 times that in spells of about seven rounds, so that a ratio
// holds only when the routines of a round run side by side.
struct Machine {
  double now = 0;       // seconds
  double spell = 0;     // one spell's length
  struct Turn {
    int routine;
    uint32_t len, calls;
  };
  std::vector<Turn> turns;

  // Routine r takes Base[r] ns a call at 1 KB, times its own curve over the sizes.
  static double Base(int r, uint32_t len) {
    const double at_1k[] = {100, 37, 270};
    const double curve = r == 1 ? std::sqrt(len / 1024.0) : len / 1024.0;  // r's own shape over the sizes
    return at_1k[r] * curve * 1e-9;
  }
  double Load() const { return static_cast<int>(now / spell) % 2 == 1 ? 1.5 : 1.0; }

  verdicts::SizedBatch Routine(int r) {
    return [this, r](uint32_t len, uint32_t calls) {
      turns.push_back({r, len, calls});
      const double took = calls * Base(r, len) * Load();
      now += took;
      return took;
    };
  }
};

TEST(VerdictRounds, EachTimeIsItsRoutinesAtItsSizeAndTheRoundsInterleave) {
  const std::vector<uint32_t> sizes{256, 1024, 4096};
  Machine machine;
  // A round: three routines at three sizes, about 20 us each.
  machine.spell = 7 * 9 * 20e-6;
  const std::vector<verdicts::SizedBatch> routines{machine.Routine(0), machine.Routine(1), machine.Routine(2)};
  const Times ns = verdicts::TimeSet(routines, sizes, 20e-6, Rounds, 5);
  ASSERT_EQ(ns.size(), 201u);
  // Every time is its routine's at its size, at the machine's speed of the moment.
  int slow = 0;
  for (const auto& round : ns) {
    ASSERT_EQ(round.size(), 3u);
    for (int r = 0; r < 3; ++r) {
      ASSERT_EQ(round[r].size(), 3u);
      for (std::size_t s = 0; s < 3; ++s) {
        const double load = round[r][s] / (1e9 * Machine::Base(r, sizes[s]));
        ASSERT_TRUE(std::abs(load - 1) < 1e-9 || std::abs(load - 1.5) < 1e-9) << r << " at " << sizes[s] << ": " << load;
        slow += load > 1.25;
      }
    }
  }
  EXPECT_GT(slow, 201 * 9 / 4);  // the spells came
  // After the counts are set, one untimed round and the 201: in each every routine at every size
  // once, at the count set for it, in orders that vary.
  ASSERT_GE(machine.turns.size(), 202u * 9);
  const std::vector<Machine::Turn> rounds(machine.turns.end() - 202 * 9, machine.turns.end());
  std::map<std::pair<int, uint32_t>, uint32_t> calls;
  std::set<std::vector<int>> orders;
  for (std::size_t round = 0; round < 202; ++round) {
    std::set<std::pair<int, uint32_t>> seen;
    std::vector<int> order;
    for (std::size_t i = 0; i < 9; ++i) {
      const Machine::Turn& t = rounds[round * 9 + i];
      seen.insert({t.routine, t.len});
      order.push_back(t.routine * 10 + static_cast<int>(t.len / 1024));
      const auto [at, fresh] = calls.insert({{t.routine, t.len}, t.calls});
      EXPECT_TRUE(fresh || at->second == t.calls) << "round " << round;
    }
    EXPECT_EQ(seen.size(), 9u) << "round " << round;
    orders.insert(order);
  }
  for (const auto& [key, count] : calls)  // about 20 us a batch
    EXPECT_NEAR(count * Machine::Base(key.first, key.second), 20e-6, 2e-6) << key.first << " at " << key.second;
  EXPECT_GT(orders.size(), 150u);
  // Side by side, the spells cancel: each routine's time over the first's is its own ratio in
  // nearly every round, so the median is exact and the interval tight.
  const Set set = [&] {
    Set s;
    s.family = "CRC-32";
    s.low = 256;
    s.high = 4096;
    s.sizes = sizes;
    s.routines = s.titles = {"R0", "R1", "R2"};
    s.ns = ns;
    return s;
  }();
  const verdicts::Verdict v = verdicts::Judge(set);
  EXPECT_EQ(set.routines[v.fastest], "R1");  // 37 ns at 1 KB, its curve below R0's
  ASSERT_TRUE(v.next);
  EXPECT_EQ(set.routines[v.next->routine], "R0");
  // R0 over R1 at 256, 1024 and 4096 bytes: 100/37 times 0.5, 1 and 2, the median 2.703.
  EXPECT_NEAR(v.next->over.median, 100.0 / 37, 1e-9);
  EXPECT_NEAR(v.next->over.low, 100.0 / 37, 1e-9);
  EXPECT_NEAR(v.next->over.high, 100.0 / 37, 1e-9);
}

// --- Blocks: the rounds of several sets, in blocks that the suite spreads over its run. Two sets
// (three routines at two sizes, two routines at one), 201 rounds in 7 blocks; between blocks the
// machine's other work changes, and R1 of the first set (a routine that shares more with that work)
// takes 1.2 times its time during blocks 2 and 3 alone: a change that every round of those blocks
// carries, so that no ratio within a round cancels it.
TEST(VerdictBlocks, EachBlockRunsEverySetItsShareOfTheRoundsAndTheIntervalCoversThem) {
  double contention = 1;
  std::vector<std::pair<int, int>> turns;  // (set, routine) in the order run
  const auto stand_in = [&](int set, int r) -> verdicts::SizedBatch {
    return [&, set, r](uint32_t len, uint32_t calls) {
      turns.push_back({set, r});
      return calls * Machine::Base(r, len) * (set == 0 && r == 1 ? contention : 1.0);
    };
  };
  verdicts::Blocks blocks({{stand_in(0, 0), stand_in(0, 1), stand_in(0, 2)}, {stand_in(1, 0), stand_in(1, 2)}},
                          {{256, 4096}, {1024}}, 20e-6, Rounds, 7, 3);
  EXPECT_EQ(blocks.Count(), 7);
  turns.clear();  // the counts are set
  std::vector<std::vector<std::pair<int, int>>> per_block;
  for (int b = 0; b < 7; ++b) {
    contention = b == 2 || b == 3 ? 1.2 : 1.0;
    blocks.RunNext();
    per_block.push_back(turns);
    turns.clear();
  }
  EXPECT_THROW(blocks.RunNext(), std::logic_error);
  // 201 rounds as 29, 29, 29, 29, 29, 28 and 28; each block one untimed round and its share of each
  // set, one set's rounds after the other's, in either order.
  EXPECT_EQ(blocks.RoundsOfBlocks(), (std::vector<int>{29, 29, 29, 29, 29, 28, 28}));
  std::set<int> first_sets;
  for (int b = 0; b < 7; ++b) {
    const std::size_t share = b < 5 ? 29 : 28;
    const auto& run = per_block[static_cast<std::size_t>(b)];
    ASSERT_EQ(run.size(), (share + 1) * (3 * 2 + 2 * 1)) << "block " << b;
    const int first = run.front().first;
    first_sets.insert(first);
    const std::size_t first_turns = (share + 1) * (first == 0 ? 6 : 2);
    for (std::size_t i = 0; i < run.size(); ++i) EXPECT_EQ(run[i].first, i < first_turns ? first : 1 - first) << b;
  }
  EXPECT_EQ(first_sets.size(), 2u);  // the sets' order drawn afresh
  const Times ns = blocks.TimesOf(0);
  ASSERT_EQ(ns.size(), 201u);
  ASSERT_EQ(blocks.TimesOf(1).size(), 201u);
  ASSERT_EQ(blocks.TimesOf(1)[0].size(), 2u);
  // R1's time over R0's: sqrt(len / 1024) * 37 over len / 1024 * 100 at 256 and 4096 bytes, 0.74 and
  // 0.185, the median 0.4625; 1.2 times that in the 58 rounds of blocks 2 and 3.
  Set set;
  set.family = "CRC-32";
  set.low = 256;
  set.high = 4096;
  set.sizes = {256, 4096};
  set.routines = set.titles = {"R0", "R1", "R2"};
  set.ns = ns;
  const double ratio = (0.74 + 0.185) / 2;
  const auto r1 = std::find_if(ns.begin(), ns.end(), [&](const auto& round) { return round[1][0] > 1.1 * 37e-9 * 0.5e9; });
  EXPECT_EQ(r1 - ns.begin(), 2 * 29);  // the slow rounds are those of the third block on
  set.blocks = blocks.RoundsOfBlocks();
  const verdicts::Spread spread = verdicts::SpreadOf(verdicts::RangeRatios(ns, 1, 0), set.blocks);
  ASSERT_EQ(spread.blocks.size(), 7u);
  EXPECT_NEAR(spread.blocks[0], ratio, 1e-9);
  EXPECT_NEAR(spread.blocks[2], 1.2 * ratio, 1e-9);
  // The rounds alone: 58 of 201 slow, fewer than the 87 below the sign test's upper rank, so their
  // interval is the fast ratio alone; the blocks' interval reaches the slow one.
  const rounds::Summary rounds_only = rounds::Summarize(verdicts::RangeRatios(ns, 1, 0));
  EXPECT_NEAR(rounds_only.high, ratio, 1e-9);
  EXPECT_NEAR(spread.over.low, ratio, 1e-9);
  EXPECT_NEAR(spread.over.high, 1.2 * ratio, 1e-9);
  EXPECT_NEAR(spread.over.median, ratio, 1e-9);
  // Judged so: R0 over R1, the fastest, (1 / 0.74 + 1 / 0.185) / 2 = 3.378, and in blocks 2 and 3
  // that over 1.2.
  const double over = (1 / 0.74 + 1 / 0.185) / 2;
  const verdicts::Verdict v = verdicts::Judge(set);
  ASSERT_EQ(set.routines[v.fastest], "R1");
  ASSERT_TRUE(v.next);
  EXPECT_EQ(set.routines[v.next->routine], "R0");
  EXPECT_NEAR(v.next->over.median, over, 1e-9);
  EXPECT_NEAR(v.next->over.low, over / 1.2, 1e-9);
  EXPECT_NEAR(v.next->over.high, over, 1e-9);
  // One block: the sign test's interval alone.
  set.blocks = {201};
  EXPECT_NEAR(verdicts::Judge(set).next->over.low, over, 1e-9);
}

TEST(VerdictBlocks, ABlocksMedianIsOfItsOwnRounds) {
  // Three blocks of 3, 3 and 2 rounds: medians 2, 5 and 7.5, the rounds' median 4.
  const verdicts::Spread s = verdicts::SpreadOf({1, 2, 3, 4, 5, 6, 7, 8}, {3, 3, 2});
  EXPECT_EQ(s.blocks, (std::vector<double>{2, 5, 7.5}));
  EXPECT_DOUBLE_EQ(s.over.median, 4.5);
  EXPECT_DOUBLE_EQ(s.over.low, 1);  // 8 rounds: the sign test's interval is the whole range
  EXPECT_DOUBLE_EQ(s.over.high, 8);
  const verdicts::Spread wide = verdicts::SpreadOf({4, 4, 4, 4, 4, 4, 1, 1, 1, 9, 9, 9}, {6, 3, 3});
  EXPECT_EQ(wide.blocks, (std::vector<double>{4, 1, 9}));
  EXPECT_DOUBLE_EQ(wide.over.low, 1);
  EXPECT_DOUBLE_EQ(wide.over.high, 9);
}

// --- The heading: what the interval promises and what not, and how busy the machine was.
verdicts::Busy Quiet() {
  verdicts::Busy busy;
  busy.blocks = {29, 29, 29, 29, 29, 28, 28};
  busy.span = 21.4;
  busy.seconds = 5.9;
  busy.load_average = 6.14;
  busy.processors = 15;
  busy.processor = 7;
  busy.waited = 0.0004;
  busy.stolen = 0.0031;
  busy.machine = 0.536;
  return busy;
}

TEST(VerdictHeading, SaysWhatTheIntervalPromisesAndHowBusyTheMachineWas) {
  EXPECT_EQ(verdicts::Heading(201, 100, Quiet()),
            "Verdicts: the fastest routine of each family for buffers of each range of sizes, timed side by side on "
            "this machine: 201 rounds in 7 blocks spread over 21 s of the run; in a round each routine runs a batch "
            "of about 100 us at each size of the range, in random order, over zero bytes at an aligned start, as the "
            "report calls them.\n"
            "A ratio is a routine's time over the fastest's (in a round the median over the range's sizes, then the "
            "median over the rounds), with an interval from the lowest to the highest of the 7 blocks' medians, or "
            "wider where the ratios ranked 87 and 115 of the 201 rounds (a sign test's interval, 95.2% for the "
            "median) lie further out. The interval shows how far the ratio moved during this run; it does not "
            "promise where another run will put it: under other load, on another processor or after a rebuild a "
            "ratio can fall outside it, and a tie can break.\n"
            "\"=\": tied, the interval holds 1; then the next routine. The figures are the fastest's; our yardsticks "
            "are left out.\n"
            "The machine during the rounds' 5.9 s: load average 6.1 on 15 processors; all processors 54% busy; other "
            "work on the suite's processor (7) while the suite waited, 0.0% of the time; stolen by the host, 0.3% of "
            "that processor's time.");
  EXPECT_EQ(verdicts::BusyWarning(Quiet()), "");
  // Windows tells no load average and no stolen time; a suite not pinned says so; one block is
  // the rounds' interval alone.
  verdicts::Busy windows;
  windows.blocks = {9};
  windows.seconds = 0.2;
  windows.processors = 4;
  windows.waited = 0.01;
  windows.machine = 0.3;
  const std::string heading = verdicts::Heading(9, 100, windows);
  EXPECT_NE(heading.find(": 9 rounds; in a round"), std::string::npos) << heading;
  EXPECT_NE(heading.find("with an interval of the ratios ranked 2 and 8 of the 9 rounds (a sign test's interval, "
                         "96.1% for the median), from one spell of the machine. The interval shows how far the ratio "
                         "moved between rounds, not over a run;"),
            std::string::npos)
      << heading;
  EXPECT_NE(heading.find("\nThe machine during the rounds' 0.2 s: all processors 30% busy; other work on the suite's "
                         "processor (not pinned) while the suite waited, 1.0% of the time."),
            std::string::npos)
      << heading;
}

TEST(VerdictHeading, WarnsWhenTheMachineWasBusy) {
  struct Case {
    const char* what;
    void (*change)(verdicts::Busy&);
    const char* warning;
  };
  const Case cases[] = {
      {"other work on the suite's processor", [](verdicts::Busy& b) { b.waited = 0.02; },
       "the suite waited for its processor 2.0% of the time"},
      {"time stolen", [](verdicts::Busy& b) { b.stolen = 0.035; }, "3.5% of its processor's time stolen"},
      {"a load of every processor", [](verdicts::Busy& b) { b.load_average = 15.0; },
       "a load average of 15.0 on 15 processors"},
  };
  for (const Case& c : cases) {
    verdicts::Busy busy = Quiet();
    c.change(busy);
    EXPECT_EQ(verdicts::BusyWarning(busy), std::string("Warning: the machine was busy during the rounds (") +
                                               c.warning + "): another run, in a quieter spell, may put the ratios "
                                               "elsewhere and break a tie or make one.")
        << c.what;
  }
  verdicts::Busy all = Quiet();
  all.waited = 0.1;
  all.stolen = 0.1;
  all.load_average = 20;
  EXPECT_NE(verdicts::BusyWarning(all).find("(the suite waited for its processor 10.0% of the time, 10.0% of its "
                                            "processor's time stolen and a load average of 20.0 on 15 processors)"),
            std::string::npos);
  // Just below each bound: no warning.
  verdicts::Busy below = Quiet();
  below.waited = 0.0199;
  below.stolen = 0.0199;
  below.load_average = 14.9;
  EXPECT_EQ(verdicts::BusyWarning(below), "");
  // The warning is printed right after the heading.
  const std::vector<Set> sets = NineRoundSets();
  const auto printed = verdicts::Printed(9, 100, sets, JudgeAll(sets), all);
  const auto at = std::find_if(printed.begin(), printed.end(),
                               [](const std::string& l) { return l.rfind("Warning: the machine was busy", 0) == 0; });
  ASSERT_NE(at, printed.end());
  EXPECT_EQ((at + 1)->rfind("  ", 0), 0u);  // wrapped
}

// The shares over the blocks alone: the time between them (the benchmarks' runs) is no part of them.
TEST(VerdictHeading, TheMachinesSharesAreOfTheBlocksTimeAlone) {
  verdicts::BusyTally tally;
  // Two blocks of 2 s and 1 s, 10 s apart: 0.06 s waited, 0.03 s of 3 s of the processor stolen,
  // 27 of 45 processor-seconds busy; the 10 s between them count nothing.
  tally.Add({100, 5.00, 1.00, 50, 200, 500}, {102, 5.05, 1.02, 52, 218, 530});
  tally.Add({112, 9.00, 4.00, 62, 300, 800}, {113, 9.01, 4.01, 63, 309, 815});
  verdicts::BusyCounters none;  // a platform that tells nothing but the time
  none.real = 200;
  verdicts::BusyCounters later = none;
  later.real = 201;
  tally.Add(none, later);  // a spell without counters adds its time alone
  const verdicts::Busy busy = tally.Finish(4.5, 15, 7);
  EXPECT_DOUBLE_EQ(busy.seconds, 4);
  EXPECT_NEAR(*busy.waited, 0.06 / 4, 1e-12);
  EXPECT_NEAR(*busy.stolen, 0.03 / 3, 1e-12);
  EXPECT_NEAR(*busy.machine, 27.0 / 45, 1e-12);
  EXPECT_EQ(busy.load_average, 4.5);
  EXPECT_EQ(busy.processors, 15);
  EXPECT_EQ(busy.processor, 7);
  // Nothing counted: nothing told.
  verdicts::BusyTally empty;
  empty.Add(none, later);
  const verdicts::Busy told = empty.Finish(std::nullopt, 4, std::nullopt);
  EXPECT_FALSE(told.waited || told.stolen || told.machine || told.load_average || told.processor);
}

// Dependent calls under a heading of their own, after the independent ones, whatever the order given.
TEST(VerdictHeading, DependentCallsComeUnderTheirOwnHeading) {
  std::vector<Set> sets = NineRoundSets();
  sets[2].latency = true;
  std::swap(sets[0], sets[2]);
  const auto lines = verdicts::Printed(9, 100, sets, JudgeAll(sets));
  std::vector<std::string> order;
  for (const std::string& line : lines) {
    if (line.rfind("Dependent calls", 0) == 0) order.push_back("dependent");
    if (line.rfind("  CRC-32 ", 0) == 0 || line.rfind("  64-bit hashes", 0) == 0) order.push_back(line.substr(2, 30));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"64-bit hashes  256 B to 4 KB  ", "CRC-32         16 to 64 KB    ",
                                             "dependent", "64-bit hashes  1 to 64 B      "}));
  // None without a set of dependent calls.
  const std::vector<Set> plain = NineRoundSets();
  for (const std::string& line : verdicts::Printed(9, 100, plain, JudgeAll(plain)))
    EXPECT_NE(line.rfind("Dependent calls", 0), 0u);
}

// --- The record's writer.
TEST(Json, EscapesItsStringsAndWritesNumbersThatReadBack) {
  verdicts::Json json;
  json.BeginObject().Key("text").String("a \"b\" \\ c\n\t\x01\x7f é").Key("list").BeginArray();
  json.Integer(-3).Number(0.1).Number(2.0 / 3, 6).Bool(true).Null().BeginObject().EndObject().BeginArray().EndArray();
  json.EndArray().EndObject();
  EXPECT_EQ(json.Text(), "{\"text\": \"a \\\"b\\\" \\\\ c\\n\\t\\u0001\\u007f é\", \"list\": [-3, 0.10000000000000001, "
                         "0.666667, true, null, {}, []]}");
}

TEST(Json, RefusesWhatWouldNotBeAWholeDocument) {
  using Step = void (*)(verdicts::Json&);
  const std::vector<std::pair<const char*, Step>> misuses{
      {"a value without its key", [](verdicts::Json& j) { j.BeginObject().Integer(1); }},
      {"a key in an array", [](verdicts::Json& j) { j.BeginArray().Key("k"); }},
      {"a key twice", [](verdicts::Json& j) { j.BeginObject().Key("k").Null().Key("k"); }},
      {"two keys in a row", [](verdicts::Json& j) { j.BeginObject().Key("k").Key("l"); }},
      {"a key left without its value", [](verdicts::Json& j) { j.BeginObject().Key("k").EndObject(); }},
      {"an array closed as an object", [](verdicts::Json& j) { j.BeginArray().EndObject(); }},
      {"an end with nothing open", [](verdicts::Json& j) { j.EndArray(); }},
      {"a second document", [](verdicts::Json& j) { j.Null().Null(); }},
      {"not a number", [](verdicts::Json& j) { j.Number(std::nan("")); }},
      {"infinity", [](verdicts::Json& j) { j.Number(HUGE_VAL); }},
      {"an open array's text", [](verdicts::Json& j) { j.BeginArray().Integer(1); (void)j.Text(); }},
      {"no value's text", [](verdicts::Json& j) { (void)j.Text(); }},
  };
  for (const auto& [what, step] : misuses) {
    verdicts::Json json;
    EXPECT_THROW(step(json), std::logic_error) << what;
  }
}

TEST(Wrap, BreaksAtSpacesKeepsColumnsAndLongWords) {
  const std::string word(130, 'w');
  EXPECT_EQ(verdicts::Wrap("  a    b", "    "), (std::vector<std::string>{"  a    b"}));
  EXPECT_EQ(verdicts::Wrap(std::string(118, 'x') + " yy zz", "  "),
            (std::vector<std::string>{std::string(118, 'x'), "  yy zz"}));
  EXPECT_EQ(verdicts::Wrap("a " + word + " b", "  "), (std::vector<std::string>{"a", "  " + word, "  b"}));
  EXPECT_EQ(verdicts::Three(117.4), "117");
  EXPECT_EQ(verdicts::Three(1), "1.00");
  EXPECT_EQ(verdicts::Three(0.09716), "0.0972");
}

}  // namespace
