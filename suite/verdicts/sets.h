// The rounds of the verdicts' sets: every routine at every size of a range, each batch over its own
// size's bytes, all of them interleaved in each round (suite/rounds.h), and the times in the set's
// shape. The rounds of all the sets go in blocks that the suite spreads over its run, so that a
// set's rounds meet the machine's load of the whole run and not of one spell.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "suite/verdicts/judge.h"

namespace verdicts {

// Calls calls of one routine over Len bytes: the seconds they took.
using SizedBatch = std::function<double(uint32_t Len, uint32_t Calls)>;

class Blocks {
 public:
  // Set i is Routines[i], each timed over Sizes[i]; each batch's count of calls is set here, once
  // for every block, for about BatchSeconds. Rounds rounds of each set in all, shared among Count
  // blocks as evenly as they go (the first blocks take one more); the orders drawn from Seed.
  // Set i takes SetRounds[i] rounds where given (at most Rounds: fewer for the sets whose calls take
  // milliseconds), shared among the blocks alike.
  Blocks(std::vector<std::vector<SizedBatch>> routines, std::vector<std::vector<uint32_t>> sizes, double BatchSeconds,
         int Rounds, int Count, uint32_t Seed, std::vector<int> SetRounds = {});

  int Count() const { return count_; }  // at most Rounds: no block without a round
  int Run() const { return static_cast<int>(done_.size()); }  // the blocks run so far
  // The next block: every set in an order drawn afresh, each its share of the rounds after one
  // untimed round (the caches may have been another's since its last block).
  void RunNext();
  // Set i's times so far, ns[round][routine][size], the blocks in the order run.
  Times TimesOf(std::size_t set) const;
  // The rounds of each block run so far, of the sets of all the rounds and of set i.
  const std::vector<int>& RoundsOfBlocks() const { return done_; }
  const std::vector<int>& RoundsOfBlocks(std::size_t set) const { return sets_.at(set).done; }

 private:
  struct Timed {
    std::size_t routines = 0, sizes = 0;
    std::vector<rounds::Batch> batches;  // routine by routine, each at every size
    std::vector<uint32_t> calls;
    std::vector<std::vector<double>> seconds;  // [round][batch], seconds per call
    int rounds = 0;
    std::vector<int> done;  // its rounds in each block run
  };
  std::vector<Timed> sets_;
  int rounds_, count_;
  uint32_t seed_;
  std::vector<int> done_;
};

// One set's rounds in one block: Rounds rounds of each routine at each size, after one untimed
// round. Returns ns[round][routine][size].
Times TimeSet(const std::vector<SizedBatch>& routines, const std::vector<uint32_t>& sizes, double BatchSeconds,
              int Rounds, uint32_t Seed);

}  // namespace verdicts
