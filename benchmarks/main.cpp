// Google Benchmark's usual main, but a routine that returned a wrong result fails the run, and
// --list-rows prints the suite's routines with their rows' facts instead of running anything.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "benchmarks/context.h"
#include "benchmarks/suite.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list-rows") == 0) {
    std::printf("%s\n", suite::RowsJson().c_str());
    return 0;
  }
  // Every record carries the rows it was measured with.
  benchmark::AddCustomContext("hashbench_rows", suite::RowsJson());
  suite::AddMachineContext(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (suite::Failures() != 0) {
    std::fprintf(stderr, "hashbench_benchmarks: %d benchmark(s) found a wrong result\n", suite::Failures());
    return 1;
  }
  return 0;
}
