/*
 * Times sets of routines in blocks that a caller can spread over a longer run. The constructor
 * fixes how many calls make a batch, each RunNext adds one block of rounds to every set that has a
 * share in it, and TimesOf turns the collected seconds into nanoseconds per routine and size.
 */
#include "suite/verdicts/sets.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

namespace verdicts {

// The count of blocks is held between 1 and the rounds, so no block is without rounds; a set's own
// rounds are capped at the common number.
Blocks::Blocks(std::vector<std::vector<SizedBatch>> routines, std::vector<std::vector<uint32_t>> sizes,
               double BatchSeconds, int Rounds, int Count, uint32_t Seed, std::vector<int> SetRounds)
    : rounds_(Rounds), count_(std::max(1, std::min(Count, Rounds))), seed_(Seed) {
  if (routines.size() != sizes.size()) throw std::invalid_argument("a set's routines without its sizes");
  if (!SetRounds.empty() && SetRounds.size() != routines.size())
    throw std::invalid_argument("a set's rounds without the set");
  for (std::size_t i = 0; i < routines.size(); ++i) {
    Timed set;
    set.rounds = SetRounds.empty() ? Rounds : std::clamp(SetRounds[i], 1, Rounds);
    set.routines = routines[i].size();
    set.sizes = sizes[i].size();
    for (SizedBatch& routine : routines[i])
      for (uint32_t size : sizes[i]) {
        // The batch ignores the bytes and length it is handed and passes its own size on, which is
        // why null and 0 are given below. It holds copies of the routine and size, so it outlives
        // this loop.
        rounds::Batch batch = [routine, size](const uint8_t*, uint32_t, uint32_t Calls) { return routine(size, Calls); };
        set.calls.push_back(rounds::CallsFor(batch, nullptr, 0, BatchSeconds));
        set.batches.push_back(std::move(batch));
      }
    sets_.push_back(std::move(set));
  }
}

void Blocks::RunNext() {
  const int block = Run();
  if (block >= count_) throw std::logic_error("every block has run");
  // The remainder goes to the first blocks: 10 rounds in 4 blocks run as 3, 3, 2, 2.
  const int share = rounds_ / count_ + (block < rounds_ % count_ ? 1 : 0);
  std::vector<std::size_t> order(sets_.size());
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 generator(seed_ + 7919u * static_cast<uint32_t>(block));
  std::shuffle(order.begin(), order.end(), generator);
  for (std::size_t i : order) {
    Timed& set = sets_[i];
    // A set of fewer rounds than blocks takes them in the first blocks.
    const int own = set.rounds / count_ + (block < set.rounds % count_ ? 1 : 0);
    // A share of 0 is recorded too, so that the counts stay in step with the blocks.
    set.done.push_back(own);
    if (own == 0) continue;
    const auto seconds = rounds::Interleave(set.batches, set.calls, nullptr, 0, own,
                                            seed_ + static_cast<uint32_t>(i * count_ + block));
    set.seconds.insert(set.seconds.end(), seconds.begin(), seconds.end());
  }
  done_.push_back(share);
}

Times Blocks::TimesOf(std::size_t i) const {
  const Timed& set = sets_.at(i);
  Times ns(set.seconds.size(), std::vector<std::vector<double>>(set.routines, std::vector<double>(set.sizes)));
  // Batches were added routine by routine with the sizes innermost, so with 3 sizes routine 1 at
  // size 2 is entry 5.
  for (std::size_t round = 0; round < set.seconds.size(); ++round)
    for (std::size_t r = 0; r < set.routines; ++r)
      for (std::size_t s = 0; s < set.sizes; ++s) ns[round][r][s] = 1e9 * set.seconds[round][r * set.sizes + s];
  return ns;
}

Times TimeSet(const std::vector<SizedBatch>& routines, const std::vector<uint32_t>& sizes, double BatchSeconds,
              int Rounds, uint32_t Seed) {
  // With a single block, one RunNext runs all the rounds.
  Blocks blocks({routines}, {sizes}, BatchSeconds, Rounds, 1, Seed);
  blocks.RunNext();
  return blocks.TimesOf(0);
}

}  // namespace verdicts
