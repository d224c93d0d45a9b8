// Google Benchmark's usual main, but a routine that returned a wrong result fails the run,
// --list-rows prints the suite's routines with their rows' facts instead of running anything,
// --list-sizes the sizes it measures (one a line, ascending), --paired times routines side by side,
// --progress shows how far the suite is, and the console table counts 10^9 bytes to the GB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "suite/context.h"
#include "suite/paired.h"
#include "suite/suite.h"

namespace {

// Google Benchmark's console table, with three changes: its rates count 10^9 bytes to the G (as
// the records, the summary and the chart do; Google's own table counts 2^30), cycles per byte
// carry no unit of time, and the context block goes with the table to standard output, leaving
// standard error to the progress.
class Console : public benchmark::ConsoleReporter {
 public:
  Console() : ConsoleReporter(OO_None) { SetErrorStream(&GetOutputStream()); }

  bool ReportContext(const Context& context) override {
    const bool ok = ConsoleReporter::ReportContext(context);
    GetOutputStream() << "Rates in G/s are 10^9 bytes per second.\n";
    return ok;
  }

  void ReportRuns(const std::vector<Run>& reports) override {
    std::vector<Run> decimal = reports;
    for (Run& run : decimal)
      for (auto& counter : run.counters) {
        counter.second.oneK = benchmark::Counter::kIs1000;
        // Its value is final; as an inverted rate the table would give it the unit "s".
        if (counter.first == "cycles_per_byte") counter.second.flags = benchmark::Counter::kDefaults;
      }
    ConsoleReporter::ReportRuns(decimal);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list-rows") == 0) {
    std::printf("%s\n", suite::RowsJson().c_str());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--list-sizes") == 0) {
    for (uint32_t size : suite::Sizes()) std::printf("%u\n", static_cast<unsigned>(size));
    return 0;
  }
  if (suite::PairedRequested(argc, argv)) return suite::RunPaired(argc, argv);
  // --progress (ours, taken out before Google Benchmark reads the rest): how far the suite is,
  // on standard error.
  bool progress = false;
  int repetitions = 1;
  bool console = true;                // Google Benchmark's default format
  std::string min_time = "0.5";       // and minimum time
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--progress") == 0) {
      progress = true;
      for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    } else if (std::strncmp(argv[i], "--benchmark_repetitions=", 24) == 0) {
      repetitions = std::atoi(argv[i] + 24);
    } else if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) {
      min_time = argv[i] + 21;
    } else if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) {
      console = std::strcmp(argv[i] + 19, "console") == 0;
    }
  }
  // Every record carries the rows it was measured with.
  benchmark::AddCustomContext("hashbench_rows", suite::RowsJson());
  suite::AddMachineContext(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (progress) suite::StartProgress(repetitions, min_time);
  if (progress && std::strcmp(suite::PeersLeftOut(), "none") != 0)
    std::fprintf(stderr, "suite: peers left out: %s\n", suite::PeersLeftOut());
  if (console) {
    Console reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  suite::EndProgress();
  benchmark::Shutdown();
  if (suite::Failures() != 0) {
    std::fprintf(stderr, "hashbench_benchmarks: %d benchmark(s) found a wrong result\n", suite::Failures());
    return 1;
  }
  return 0;
}
