#include "suite/verdict_rounds.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "suite/paired.h"
#include "suite/suite.h"
#include "suite/verdicts/sets.h"
#include "timing/CoreClock.h"

namespace suite {

namespace {

// Calls dominated by their fixed cost, loops warming up, loops at their steady speed (the
// report's largest buffer among them).
struct Range {
  uint32_t low, high;
};
constexpr Range Ranges[] = {{1, 64}, {256, 4096}, {16384, 65536}};

// A row's name for people: the report's label with the routine after it where they differ.
std::string Title(const Entrant& e) {
  if (e.label == nullptr || e.routine == e.label) return e.routine;
  return std::string(e.label) + " (" + e.routine + ")";
}

}  // namespace

std::optional<verdicts::Outcome> RunVerdictRounds(const verdicts::Settings& settings, bool progress,
                                                  std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  const Entrant* limit = nullptr;
  std::vector<rows::Family> families;
  for (const Entrant& e : Entrants()) {
    if (e.family == rows::Family::None) {
      if (e.kind == rows::Kind::OwnReference) limit = &e;
      continue;
    }
    bool seen = false;
    for (rows::Family f : families) seen |= f == e.family;
    if (!seen) families.push_back(e.family);
  }
  const std::size_t count = families.size() * std::size(Ranges);
  if (progress)
    std::fprintf(stderr, "suite: side-by-side rounds for the verdicts: %u families and ranges, %d rounds each\n",
                 static_cast<unsigned>(count), settings.rounds);
  std::vector<verdicts::Set> sets;
  for (rows::Family family : families) {
    std::vector<const Entrant*> members;
    // Our yardsticks show what the machine allows, not a routine to use: only the read limit
    // joins, for the shares.
    for (const Entrant& e : Entrants())
      if (e.family == family && e.kind != rows::Kind::OwnReference) members.push_back(&e);
    if (limit != nullptr) members.push_back(limit);
    for (const Range& range : Ranges) {
      verdicts::Set set;
      set.family = rows::FamilyName(family);
      set.low = range.low;
      set.high = range.high;
      for (uint32_t size : Sizes())
        if (size >= range.low && size <= range.high) set.sizes.push_back(size);
      std::vector<verdicts::SizedBatch> batches;
      for (const Entrant* e : members) {
        for (uint32_t size : set.sizes) {
          const std::string verdict = CheckEntrant(*e, Case{Mode::Throughput, Content::Zeros, 0, size});
          if (!verdict.empty()) {
            error = e->routine + " at " + std::to_string(size) + " bytes: " + verdict;
            return std::nullopt;
          }
        }
        if (e == limit) set.limit = set.routines.size();
        set.routines.push_back(e->routine);
        set.titles.push_back(Title(*e));
        // Each size's own bytes, as the report calls it: zeros at an aligned start.
        batches.push_back([e](uint32_t Len, uint32_t Calls) {
          return e->batch(Bytes(Case{Mode::Throughput, Content::Zeros, 0, Len}), Len, Calls);
        });
      }
      // The clock around the set's rounds, for its cycles per byte.
      const std::optional<double> before = coreclock::MeasureHz();
      set.ns = verdicts::TimeSet(batches, set.sizes, settings.batch_us * 1e-6, settings.rounds,
                                 settings.seed + static_cast<uint32_t>(sets.size()));
      const std::optional<double> after = coreclock::MeasureHz();
      if (before && after) set.ghz = (*before + *after) / 2 / 1e9;
      sets.push_back(std::move(set));
    }
  }
  verdicts::Outcome outcome = verdicts::Conclude(settings, std::move(sets));
  if (progress)
    std::fprintf(stderr, "suite: rounds done in %.0f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return outcome;
}

}  // namespace suite
