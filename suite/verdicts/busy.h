// How busy the machine was during the verdicts' rounds, from counters that the platform reads
// before and after each block (suite/busy.h): their differences summed over the blocks, as shares.
#pragma once

#include <optional>

#include "suite/verdicts/text.h"

namespace verdicts {

// Seconds, each absent where the platform does not count it.
struct BusyCounters {
  double real = 0;                     // a steady clock
  std::optional<double> waited;        // this thread ready to run while its processor ran other work
  std::optional<double> stolen;        // its processor's time that the hypervisor gave to other machines
  std::optional<double> processor;     // all of its processor's time, for the share stolen
  std::optional<double> machine_busy;  // every processor's time spent on any work (ours too)
  std::optional<double> machine;       // every processor's time
};

class BusyTally {
 public:
  // The spell from Before to After: one block.
  void Add(const BusyCounters& before, const BusyCounters& after);
  // The shares over every spell added, with what the platform tells once, at the end.
  Busy Finish(std::optional<double> load_average, int processors, std::optional<int> processor) const;

 private:
  double real_ = 0;
  std::optional<double> waited_, stolen_, processor_, machine_busy_, machine_;
};

}  // namespace verdicts
