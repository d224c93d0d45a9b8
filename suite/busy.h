// What the platform tells cheaply of how busy the machine is (its part: busy_posix.cpp,
// busy_win32.cpp), read before and after each block of the verdicts' rounds.
#pragma once

#include <optional>

#include "suite/verdicts/busy.h"

namespace suite {

verdicts::BusyCounters ReadBusy();
// The load average over the last minute, where the platform keeps one.
std::optional<double> LoadAverage();
int ProcessorsOnline();
// The one processor the process may run on, if it is pinned to one.
std::optional<int> PinnedProcessor();

}  // namespace suite
