// The verdicts' side-by-side rounds: for each family and range of sizes, the family's routines and
// the read limit timed in one process over the same bytes, in interleaved rounds (suite/rounds.h).
// The record keeps every round's times; the summary judges from them (suite/scripts/verdicts.py).
#pragma once

#include <cstdint>
#include <string>

namespace suite {

struct VerdictSettings {
  int rounds = 0;  // none when 0
  double batch_us = 100;
  uint32_t seed = 1;
};

// Runs the rounds and returns them as JSON for the record's context. On a routine that gives a
// wrong result, returns an empty text and says which in Error. Progress, when asked, on
// standard error.
std::string RunVerdictRounds(const VerdictSettings& settings, bool progress, std::string& error);

}  // namespace suite
