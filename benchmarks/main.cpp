// Google Benchmark's usual main, but a routine that returned a wrong result fails the run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "benchmarks/context.h"
#include "benchmarks/suite.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  suite::AddMachineContext();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (suite::Failures() != 0) {
    std::fprintf(stderr, "hashbench_benchmarks: %d benchmark(s) found a wrong result\n", suite::Failures());
    return 1;
  }
  return 0;
}
