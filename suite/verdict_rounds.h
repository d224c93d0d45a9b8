// The verdicts' side-by-side rounds: for each family and range of sizes, the family's routines and
// the read limit timed in one process over the same bytes, in interleaved rounds (suite/rounds.h),
// then judged (suite/verdicts/).
#pragma once

#include <optional>
#include <string>

#include "suite/verdicts/record.h"

namespace suite {

// Runs the rounds and judges them. On a routine that gives a wrong result, returns nothing and
// says which in Error. Progress, when asked, on standard error.
std::optional<verdicts::Outcome> RunVerdictRounds(const verdicts::Settings& settings, bool progress,
                                                  std::string& error);

}  // namespace suite
