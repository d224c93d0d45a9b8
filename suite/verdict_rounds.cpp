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

// Ranges that meet, from 1 byte to past the last-level cache, each measured at sizes inside it:
// calls dominated by their fixed cost, loops warming up, loops at their steady speed (the report's
// largest buffer among them), buffers in the last-level cache, and buffers beyond it, whose bytes
// come from memory. High 0: no upper bound.
struct Range {
  uint32_t low, high;
  std::vector<uint32_t> sizes;
  bool stream;  // each call over bytes no recent call has touched
};

std::vector<uint32_t> SizesIn(uint64_t low, uint64_t high) {
  std::vector<uint32_t> in;
  for (uint32_t size : Sizes())
    if (size >= low && size <= high) in.push_back(size);
  return in;
}

std::vector<Range> Ranges() {
  const uint64_t last = LastLevel();
  std::vector<Range> ranges{{1, 128, SizesIn(1, 128), false},
                            {129, 8192, SizesIn(129, 8192), false},
                            {8193, LargestSmall, SizesIn(8193, LargestSmall), false}};
  // A call past 64 KB takes up to milliseconds: in the cache the rounds stop at LargestCached,
  // from memory at 4 MB.
  const std::vector<uint32_t> cached = SizesIn(LargestSmall + 1, LargestCached());
  if (!cached.empty()) ranges.push_back({LargestSmall + 1, static_cast<uint32_t>(last), cached, false});
  std::vector<uint32_t> streamed = SizesIn(1u << 20, 4u << 20);
  if (streamed.empty()) streamed = {Sizes().back()};
  ranges.push_back({static_cast<uint32_t>(last + 1), 0, streamed, true});
  return ranges;
}
// Dependent calls, for the hashes: a hash table's lookups of short keys.
const Range LatencyRange{1, 64, SizesIn(1, 64), false};

bool HashFamily(rows::Family family) {
  return family == rows::Family::Hash32 || family == rows::Family::Hash64;
}

// A row's name for people: what one would install and call, and the report's label where it has
// one ("Intel ISA-L crc32_gzip_refl (libisal-dev; the report's libcrc32.dll)"); ours marked as
// ours, with the file that holds it ("CRC32Calc (ours, checksums/CRC32.h; the report's assembler)").
std::string Title(const Entrant& e) {
  std::string title = e.routine, where;
  if (e.kind == rows::Kind::Ours) {
    where = std::string("ours") + (e.call != nullptr ? std::string(", ") + e.call : "");
  } else if (e.call != nullptr) {
    title = e.call;
    if (e.package != nullptr) where = e.package;
  }
  if (e.label != nullptr && title != e.label) where += (where.empty() ? "" : "; ") + std::string("the report's ") + e.label;
  return where.empty() ? title : title + " (" + where + ")";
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
  std::vector<int> set_rounds;
  const auto add = [&](rows::Family family, const Range& range, Mode mode) {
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
    set.stream = range.stream;
    set.sizes = range.sizes;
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
      if (set.stream) {
        // Each call the next part of the streaming buffer, zeros as the report's bytes are.
        set_batches.push_back([e](uint32_t Len, uint32_t Calls) { return e->stream(Len, Calls); });
      } else {
        // Each size's own bytes, as the report calls it: zeros at an aligned start.
        const rounds::Batch& batch = set.latency ? e->latency : e->batch;
        set_batches.push_back([&batch](uint32_t Len, uint32_t Calls) {
          return batch(Bytes(Case{Mode::Throughput, Content::Zeros, 0, Len}), Len, Calls);
        });
      }
    }
    set_rounds.push_back(range.low > LargestSmall ? std::min(settings.rounds, settings.large_rounds) : settings.rounds);
    sizes.push_back(set.sizes);
    batches.push_back(std::move(set_batches));
    rounds->sets_.push_back(std::move(set));
    return true;
  };
  const std::vector<Range> ranges = Ranges();
  for (rows::Family family : families)
    for (const Range& range : ranges)
      if (!add(family, range, Mode::Throughput)) return nullptr;
  for (rows::Family family : families)
    if (HashFamily(family) && !add(family, LatencyRange, Mode::Latency)) return nullptr;
  if (progress)
    std::fprintf(stderr,
                 "suite: side-by-side rounds for the verdicts: %u families and ranges, %d rounds each (%d past 64 KB)\n"
                 "  in %d blocks spread over the run\n",
                 static_cast<unsigned>(rounds->sets_.size()), settings.rounds,
                 std::min(settings.rounds, settings.large_rounds), std::max(1, std::min(settings.blocks, settings.rounds)));
  rounds->blocks_.emplace(std::move(batches), std::move(sizes), settings.batch_us * 1e-6, settings.rounds,
                          settings.blocks, settings.seed, std::move(set_rounds));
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
    // Each set's own rounds in each block (those past 64 KB fewer), without the blocks it had none in.
    sets_[i].blocks.clear();
    for (int own : blocks_->RoundsOfBlocks(i))
      if (own > 0) sets_[i].blocks.push_back(own);
    if (!clocks_.empty() && clocks_.size() == 2 * busy.blocks.size())
      sets_[i].ghz = std::accumulate(clocks_.begin(), clocks_.end(), 0.0) / static_cast<double>(clocks_.size()) / 1e9;
  }
  if (progress_)
    std::fprintf(stderr, "suite: the verdicts' rounds done: %d blocks over %.0f s, %.1f s of rounds\n",
                 blocks_->Count(), busy.span, busy.seconds);
  return verdicts::Conclude(settings_, std::move(sets_), busy);
}

}  // namespace suite
