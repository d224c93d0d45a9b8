#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace suite {

// Progress on standard error while the suite runs, once Google Benchmark has read its flags:
// the runs (benchmarks times repetitions) done of the total, and the time left. MinTime is
// --benchmark_min_time's text. Show: on standard error; else the runs are only counted, for
// BetweenRuns.
void StartProgress(int repetitions, const std::string& min_time, bool show = true);
// Pause, Count times, spread evenly over the runs (after a Count + 1-th of them, two, ...), outside
// the timing: the verdicts' blocks of rounds go there.
void BetweenRuns(int count, std::function<void()> pause);
void EndProgress();
// Lists a benchmark by its full name, for the total of the runs to come.
void Listed(const std::string& benchmark);
// Google Benchmark's set-up hook, called before each call of a benchmark's function, outside
// the timing: it counts the runs.
void BeforeCall(const benchmark::State&);

}  // namespace suite
