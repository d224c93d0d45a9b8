#include "runtime/Random.h"

#include <chrono>
#include <random>

namespace {

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

SeedSource seedSource = ClockSeed;
std::mt19937_64 generator;

}  // namespace

void Randomize() { generator.seed(seedSource()); }

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  // libstdc++'s distribution rejects out-of-range draws rather than reducing modulo Range.
  return std::uniform_int_distribution<int32_t>(0, Range - 1)(generator);
}

SeedSource SetSeedSource(SeedSource Source) {
  const SeedSource old = seedSource;
  seedSource = Source;
  return old;
}
