// The rounds of one set: every routine at every size of a range, each batch over its own size's
// bytes, all of them interleaved in each round (suite/rounds.h), and the times in the set's shape.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "suite/verdicts/judge.h"

namespace verdicts {

// Calls calls of one routine over Len bytes: the seconds they took.
using SizedBatch = std::function<double(uint32_t Len, uint32_t Calls)>;

// Rounds rounds of each routine at each size, after one untimed round, each batch's count of calls
// set once for about BatchSeconds; the orders drawn from Seed. Returns ns[round][routine][size].
Times TimeSet(const std::vector<SizedBatch>& routines, const std::vector<uint32_t>& sizes, double BatchSeconds,
              int Rounds, uint32_t Seed);

}  // namespace verdicts
