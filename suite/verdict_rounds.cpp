#include "suite/verdict_rounds.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "suite/paired.h"
#include "suite/suite.h"
#include "timing/CoreClock.h"

namespace suite {

namespace {

// Calls dominated by their fixed cost, loops warming up, loops at their steady speed (the
// report's largest buffer among them).
struct Range {
  uint32_t low, high;
};
constexpr Range Ranges[] = {{1, 64}, {256, 4096}, {16384, 65536}};
// Dependent calls, for the hashes: a hash table's lookups of short keys.
constexpr Range LatencyRange{1, 64};

bool HashFamily(rows::Family family) {
  return family == rows::Family::Hash32 || family == rows::Family::Hash64;
}

// A row's name for people: the report's label with the routine after it where they differ.
std::string Title(const Entrant& e) {
  if (e.label == nullptr || e.routine == e.label) return e.routine;
  return std::string(e.label) + " (" + e.routine + ")";
}

}  // namespace

std::unique_ptr<VerdictRounds> VerdictRounds::Prepare(const verdicts::Settings& settings, bool progress,
                                                      std::string& error) {
  std::unique_ptr<VerdictRounds> rounds(new VerdictRounds);
  rounds->settings_ = settings;
  rounds->progress_ = progress;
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
  std::vector<std::vector<verdicts::SizedBatch>> batches;
  std::vector<std::vector<uint32_t>> sizes;
  const auto add = [&](rows::Family family, Range range, Mode mode) {
    std::vector<const Entrant*> members;
    // Our yardsticks show what the machine allows, not a routine to use: only the read limit
    // joins, for the shares.
    for (const Entrant& e : Entrants())
      if (e.family == family && e.kind != rows::Kind::OwnReference) members.push_back(&e);
    if (limit != nullptr) members.push_back(limit);
    verdicts::Set set;
    set.family = rows::FamilyName(family);
    set.low = range.low;
    set.high = range.high;
    set.latency = mode == Mode::Latency;
    for (uint32_t size : Sizes())
      if (size >= range.low && size <= range.high) set.sizes.push_back(size);
    std::vector<verdicts::SizedBatch> set_batches;
    for (const Entrant* e : members) {
      for (uint32_t size : set.sizes) {
        const std::string verdict = CheckEntrant(*e, Case{Mode::Throughput, Content::Zeros, 0, size});
        if (!verdict.empty()) {
          error = e->routine + " at " + std::to_string(size) + " bytes: " + verdict;
          return false;
        }
      }
      if (e == limit) set.limit = set.routines.size();
      set.routines.push_back(e->routine);
      set.titles.push_back(Title(*e));
      // Each size's own bytes, as the report calls it: zeros at an aligned start.
      const rounds::Batch& batch = set.latency ? e->latency : e->batch;
      set_batches.push_back([&batch](uint32_t Len, uint32_t Calls) {
        return batch(Bytes(Case{Mode::Throughput, Content::Zeros, 0, Len}), Len, Calls);
      });
    }
    sizes.push_back(set.sizes);
    batches.push_back(std::move(set_batches));
    rounds->sets_.push_back(std::move(set));
    return true;
  };
  for (rows::Family family : families)
    for (const Range& range : Ranges)
      if (!add(family, range, Mode::Throughput)) return nullptr;
  for (rows::Family family : families)
    if (HashFamily(family) && !add(family, LatencyRange, Mode::Latency)) return nullptr;
  if (progress)
    std::fprintf(stderr,
                 "suite: side-by-side rounds for the verdicts: %u families and ranges, %d rounds each in %d blocks "
                 "spread over the run\n",
                 static_cast<unsigned>(rounds->sets_.size()), settings.rounds, std::max(1, std::min(settings.blocks, settings.rounds)));
  rounds->blocks_.emplace(std::move(batches), std::move(sizes), settings.batch_us * 1e-6, settings.rounds,
                          settings.blocks, settings.seed);
  return rounds;
}

void VerdictRounds::RunBlock() {
  const auto start = std::chrono::steady_clock::now();
  if (!first_) first_ = start;
  starts_.push_back(std::chrono::duration<double>(start - *first_).count());
  // The clock around each block, for the rounds' cycles per byte.
  if (const std::optional<double> hz = coreclock::MeasureHz()) clocks_.push_back(*hz);
  const verdicts::BusyCounters before = ReadBusy();
  blocks_->RunNext();
  busy_.Add(before, ReadBusy());
  last_ = std::chrono::steady_clock::now();
  if (const std::optional<double> hz = coreclock::MeasureHz()) clocks_.push_back(*hz);
  if (progress_ && blocks_->Run() == 1)
    std::fprintf(stderr, "suite: the first block of rounds done in %.1f s; the rest go between the runs and after "
                 "them\n", std::chrono::duration<double>(last_ - start).count());
}

verdicts::Outcome VerdictRounds::Finish() {
  while (blocks_->Run() < blocks_->Count()) RunBlock();
  verdicts::Busy busy = busy_.Finish(LoadAverage(), ProcessorsOnline(), PinnedProcessor());
  busy.starts = starts_;
  busy.blocks = blocks_->RoundsOfBlocks();
  busy.span = std::chrono::duration<double>(last_ - *first_).count();
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    sets_[i].ns = blocks_->TimesOf(i);
    sets_[i].blocks = busy.blocks;
    if (!clocks_.empty() && clocks_.size() == 2 * busy.blocks.size())
      sets_[i].ghz = std::accumulate(clocks_.begin(), clocks_.end(), 0.0) / static_cast<double>(clocks_.size()) / 1e9;
  }
  if (progress_)
    std::fprintf(stderr, "suite: the verdicts' rounds done: %d blocks over %.0f s, %.1f s of rounds\n",
                 blocks_->Count(), busy.span, busy.seconds);
  return verdicts::Conclude(settings_, std::move(sets_), busy);
}

}  // namespace suite
