// Google Benchmark's usual main, but a routine that returned a wrong result fails the run,
// --list-rows prints the suite's routines with their rows' facts instead of running anything,
// --list-sizes the sizes it measures (one a line, ascending), --paired times routines side by side,
// --progress shows how far the suite is, and the console table counts 10^9 bytes to the GB;
// an argument that makes no sense, a filter that selects nothing and a record or table that could
// not be written whole fail the run too, with a line on standard error.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "suite/checked.h"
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

// The reporter of a format ("console", "json" or "csv"): for the console, ours; for a file,
// Google Benchmark's table without colours.
std::unique_ptr<benchmark::BenchmarkReporter> Reporter(const std::string& format, bool display,
                                                       const suite::WriteCheck*& check) {
  if (format == "json") return suite::Make<benchmark::JSONReporter>(check);
  BENCHMARK_DISABLE_DEPRECATED_WARNING
  if (format == "csv") return suite::Make<benchmark::CSVReporter>(check);
  BENCHMARK_RESTORE_DEPRECATED_WARNING
  if (display) return suite::Make<Console>(check);
  return suite::Make<benchmark::ConsoleReporter>(check, benchmark::ConsoleReporter::OO_None);
}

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
  std::string format = "console";     // Google Benchmark's default formats
  std::string record_format = "json";
  std::string min_time = "0.5";       // and minimum time
  std::string record;                 // --benchmark_out's file, if any
  for (int i = 1; i < argc; ++i) {
    if (const char* wanted = suite::Nonsense(argv[i])) {
      std::fprintf(stderr, "hashbench_benchmarks: bad argument %s (%s)\n", argv[i], wanted);
      return 1;
    }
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
      format = argv[i] + 19;
    } else if (std::strncmp(argv[i], "--benchmark_out_format=", 23) == 0) {
      record_format = argv[i] + 23;
    } else if (std::strncmp(argv[i], "--benchmark_out=", 16) == 0) {
      record = argv[i] + 16;
    }
  }
  // Google Benchmark would say only "invalid file name", and on standard output.
  if (!record.empty()) {
    std::FILE* file = std::fopen(record.c_str(), "w");
    if (file == nullptr) {
      std::fprintf(stderr, "hashbench_benchmarks: cannot write the record %s: %s\n", record.c_str(),
                   std::strerror(errno));
      return 1;
    }
    std::fclose(file);
  }
  // Every record carries the rows it was measured with.
  benchmark::AddCustomContext("hashbench_rows", suite::RowsJson());
  suite::AddMachineContext(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (progress) suite::StartProgress(repetitions, min_time);
  if (progress && std::strcmp(suite::PeersLeftOut(), "none") != 0)
    std::fprintf(stderr, "suite: peers left out: %s\n", suite::PeersLeftOut());
  const suite::WriteCheck* display_check = nullptr;
  const suite::WriteCheck* record_check = nullptr;
  const auto display = Reporter(format, true, display_check);
  const auto file = record.empty() ? nullptr : Reporter(record_format, false, record_check);
  const std::size_t selected = benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
  suite::EndProgress();
  int status = 0;
  if (selected == 0) {
    std::fprintf(stderr, "hashbench_benchmarks: the filter '%s' selects no benchmark\n",
                 benchmark::GetBenchmarkFilter().c_str());
    status = 1;
  }
  benchmark::Shutdown();
  if (!display_check->Failure().empty()) {
    std::fprintf(stderr, "hashbench_benchmarks: cannot write to standard output: %s\n",
                 display_check->Failure().c_str());
    status = 1;
  }
  if (record_check != nullptr && !record_check->Failure().empty()) {
    std::fprintf(stderr, "hashbench_benchmarks: cannot write the record %s whole: %s\n", record.c_str(),
                 record_check->Failure().c_str());
    status = 1;
  }
  if (suite::Failures() != 0) {
    std::fprintf(stderr, "hashbench_benchmarks: %d benchmark(s) found a wrong result\n", suite::Failures());
    status = 1;
  }
  return status;
}
