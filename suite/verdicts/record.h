// The verdicts as the record keeps them: data, not text to be parsed. The settings of the rounds,
// each set with its rounds' times and its verdict, the ceiling check, and the lines as printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/verdicts/json.h"
#include "suite/verdicts/judge.h"
#include "suite/verdicts/text.h"

namespace verdicts {

struct Settings {
  int rounds = 0;
  int large_rounds = 21;  // at most, for the sets past 64 KB, whose calls take up to milliseconds
  double batch_us = 50;
  int blocks = 1;  // the rounds' blocks, spread over the run
  uint32_t seed = 1;
};

struct Outcome {
  Settings settings;
  std::vector<Set> sets;
  std::vector<Verdict> verdicts;
  Busy busy;
  std::vector<std::string> lines;  // as printed (text.h)
};

// Judges every set and words the verdicts.
Outcome Conclude(const Settings& settings, std::vector<Set> sets, const Busy& busy = {});

// The record's "verdicts" object, written as one value into Out.
void Write(const Outcome& outcome, Json& out);

}  // namespace verdicts
