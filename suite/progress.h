#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace suite {

// Progress on standard error while the suite runs, once Google Benchmark has read its flags:
// the runs (benchmarks times repetitions) done of the total, and the time left. MinTime is
// --benchmark_min_time's text.
void StartProgress(int repetitions, const std::string& min_time);
void EndProgress();
// Lists a benchmark by its full name, for the total of the runs to come.
void Listed(const std::string& benchmark);
// Google Benchmark's set-up hook, called before each call of a benchmark's function, outside
// the timing: it counts the runs.
void BeforeCall(const benchmark::State&);

}  // namespace suite
