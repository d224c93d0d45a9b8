#include "suite/verdicts/sets.h"

namespace verdicts {

Times TimeSet(const std::vector<SizedBatch>& routines, const std::vector<uint32_t>& sizes, double BatchSeconds,
              int Rounds, uint32_t Seed) {
  std::vector<rounds::Batch> batches;
  std::vector<uint32_t> calls;
  for (const SizedBatch& routine : routines)
    for (uint32_t size : sizes) {
      rounds::Batch batch = [&routine, size](const uint8_t*, uint32_t, uint32_t Calls) { return routine(size, Calls); };
      calls.push_back(rounds::CallsFor(batch, nullptr, 0, BatchSeconds));
      batches.push_back(std::move(batch));
    }
  const auto times = rounds::Interleave(batches, calls, nullptr, 0, Rounds, Seed);
  Times ns(times.size(), std::vector<std::vector<double>>(routines.size(), std::vector<double>(sizes.size())));
  for (std::size_t round = 0; round < times.size(); ++round)
    for (std::size_t r = 0; r < routines.size(); ++r)
      for (std::size_t s = 0; s < sizes.size(); ++s) ns[round][r][s] = 1e9 * times[round][r * sizes.size() + s];
  return ns;
}

}  // namespace verdicts
