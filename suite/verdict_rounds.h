// The verdicts' side-by-side rounds: for each family and range of sizes, the family's routines and
// the read limit timed in one process over the same bytes, in interleaved rounds (suite/rounds.h),
// and for the hashes at small sizes their dependent calls too; the rounds in blocks that the suite
// spreads over its run; then judged (suite/verdicts/).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "suite/busy.h"
#include "suite/verdicts/record.h"
#include "suite/verdicts/sets.h"

namespace suite {

class VerdictRounds {
 public:
  // Checks every routine at every size of its sets and sets each batch's count of calls. On a
  // routine that gives a wrong result, returns nothing and says which in Error. Progress, when
  // asked, on standard error.
  static std::unique_ptr<VerdictRounds> Prepare(const verdicts::Settings& settings, bool progress,
                                                std::string& error);

  int Blocks() const { return blocks_->Count(); }
  int Run() const { return blocks_->Run(); }
  // The next block of rounds of every set, while the machine's load is counted.
  void RunBlock();
  // The blocks not yet run, then the verdicts.
  verdicts::Outcome Finish();

 private:
  VerdictRounds() = default;
  verdicts::Settings settings_;
  bool progress_ = false;
  std::vector<verdicts::Set> sets_;
  std::optional<verdicts::Blocks> blocks_;
  verdicts::BusyTally busy_;
  std::vector<double> starts_;  // of each block, seconds after the first one's
  std::optional<std::chrono::steady_clock::time_point> first_;
  std::chrono::steady_clock::time_point last_;
  std::vector<double> clocks_;  // Hz, before and after each block
};

}  // namespace suite
