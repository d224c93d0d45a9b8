/*
 * Sums the differences between counter readings over one or more spells, then turns the sums into
 * shares once at the end. Finish only reads the sums, and a counter that no spell could read stays
 * absent right through to its share.
 */
#include "suite/verdicts/busy.h"

#include <algorithm>

namespace verdicts {

namespace {

// The sum stays empty until some spell has both readings, so a counter the platform lacks ends as
// nothing, not as a measured 0.
void AddTo(std::optional<double>& sum, const std::optional<double>& before, const std::optional<double>& after) {
  if (before && after) sum = sum.value_or(0) + (*after - *before);
}

// A share of a whole, within 0 and 1 (coarse counters can overshoot either way by a tick).
std::optional<double> Share(const std::optional<double>& part, double whole) {
  if (!part || whole <= 0) return std::nullopt;
  return std::clamp(*part / whole, 0.0, 1.0);
}

}  // namespace

void BusyTally::Add(const BusyCounters& before, const BusyCounters& after) {
  real_ += after.real - before.real;
  AddTo(waited_, before.waited, after.waited);
  AddTo(stolen_, before.stolen, after.stolen);
  AddTo(processor_, before.processor, after.processor);
  AddTo(machine_busy_, before.machine_busy, after.machine_busy);
  AddTo(machine_, before.machine, after.machine);
}

Busy BusyTally::Finish(std::optional<double> load_average, int processors, std::optional<int> processor) const {
  Busy busy;
  busy.seconds = real_;
  busy.load_average = load_average;
  busy.processors = processors;
  busy.processor = processor;
  busy.waited = Share(waited_, real_);
  // An absent whole counts as 0 here, for which Share returns nothing instead of dividing.
  busy.stolen = Share(stolen_, processor_.value_or(0));
  busy.machine = Share(machine_busy_, machine_.value_or(0));
  return busy;
}

}  // namespace verdicts
