// The cases of the guard-page tests, shared by every platform: every row's routine, and every
// row of a real pass, over Length pattern bytes at every length up to kMaxLength and every start
// alignment, placed by the platform's fixture next to a page that cannot be read. A read past
// either end of the buffer then faults instead of passing quietly, and one that stays within
// the readable pages changes the hash.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "bench/hashbench.h"
#include "runtime/Console.h"
#include "tests/fake_console.h"
#include "tests/pass_block.h"
#include "tests/result_line.h"

namespace guard {

constexpr uint32_t kMaxLength = 320;
constexpr unsigned kAlignments = 8;

// Never 0, unlike the filler around the buffer, so an over-read that stays short of a guard
// page still changes the hash.
inline uint8_t PatternByte(std::size_t i) { return static_cast<uint8_t>((i * 131 + 7) % 255 + 1); }

// What is running, for the platform's report of a fault: a read of a guard page ends the
// process, and its line on stderr says which routine, length and alignment did it.
struct Running {
  const char* what = "";
  uint32_t length = 0;
  unsigned alignment = 0;
};
inline Running running;

// The reference hash of the first n pattern bytes, from code that shares nothing with the
// program's; each computed once.
inline uint64_t Expected(rows::Reference Which, uint32_t n) {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kMaxLength);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = PatternByte(i);
    return b;
  }();
  static std::map<std::pair<rows::Reference, uint32_t>, uint64_t> cache;
  const auto key = std::make_pair(Which, n);
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  return cache[key] = rows::ReferenceHash(Which, bytes.data(), n);
}

// Mismatches of one routine: their count and the first, so that a broken routine gives one
// failure and not thousands.
struct Tally {
  int wrong = 0;
  std::string first;
  void Check(uint64_t got, uint64_t want) {
    if (got == want || wrong++ > 0) return;
    first = "length " + std::to_string(running.length) + ", alignment " + std::to_string(running.alignment) +
            ": got " + std::to_string(got) + ", expected " + std::to_string(want);
  }
};

// Every row's routine, called directly, the "pascal" loop included. Place(Length, Alignment)
// returns the start of the guarded pattern bytes.
template <class Placer>
void EveryRoutineAtEveryLengthAndAlignment(Placer&& Place) {
  Tally tallies[rows::ReportRowCount];
  for (uint32_t length = 0; length <= kMaxLength; ++length) {
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      const uint8_t* data = Place(length, alignment);
      running.length = length;
      running.alignment = alignment;
      std::size_t r = 0;
      rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
        running.what = row.info.routine;
        tallies[r++].Check(row.compute(data, length), Expected(row.info.reference, length));
      });
    }
  }
  std::size_t r = 0;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
    EXPECT_EQ(tallies[r].wrong, 0) << row.info.routine << ", first at " << tallies[r].first;
    ++r;
  });
}

// The rows as RunPass computes them, inlined in its timed loops, over the guarded bytes (one call
// per row instead of Iterations).
template <class Placer>
void RunPassRows(Placer&& Place) {
  std::vector<std::pair<std::string, rows::Reference>> expected;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) { expected.emplace_back(row.info.label, row.info.reference); });
  Tally tallies[rows::ReportRowCount];
  struct OneCallPerRow {
    int32_t saved = Iterations;
    OneCallPerRow() { Iterations = 1; }
    ~OneCallPerRow() { Iterations = saved; }
  } oneCall;
  const fake::ScopedConsole console;
  const fake::ScopedPassBlock passBlock;
  running.what = "RunPass";
  // The program never asks for an empty buffer.
  for (uint32_t length = 1; length <= kMaxLength; ++length) {
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      fake::PassBlock::Offer(Place(length, alignment), length);
      running.length = length;
      running.alignment = alignment;
      fake::Console::out.clear();
      RunPass(length);
      Output.Flush();
      ASSERT_TRUE(fake::PassBlock::released && !fake::PassBlock::misused)
          << "length " << length << ", alignment " << alignment;
      const std::string captured = fake::Console::Out();
      std::vector<std::string> lines;
      ASSERT_EQ(report::SplitCrLf(captured, &lines), nullptr) << captured;
      std::vector<report::Row> got;
      for (const auto& line : lines)
        if (report::Row row; report::ParseResultLine(line, &row) == nullptr) got.push_back(row);
      ASSERT_EQ(got.size(), expected.size()) << captured;
      for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(got[r].label, expected[r].first);
        tallies[r].Check(got[r].hash, static_cast<uint32_t>(Expected(expected[r].second, length)));
      }
    }
  }
  for (std::size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(tallies[r].wrong, 0) << expected[r].first << ", first at " << tallies[r].first;
}

}  // namespace guard
