// Google Benchmark's usual main, but a routine that returned a wrong result fails the run,
// --list-rows prints the suite's routines with their rows' facts instead of running anything,
// --list-sizes the sizes it measures (one a line, ascending), --paired times routines side by side,
// --progress shows how far the suite is, --verdict_rounds=N times each family side by side, in
// --verdict_blocks=B blocks spread over the run (--verdict_large_rounds=N of them past 64 KB, at
// most), and judges it (the verdicts: after the console table, and into the record as data),
// --report_cases keeps only the cases of the report's own calls, and the console table counts
// 10^9 bytes to the GB; an argument that makes no sense, a filter that selects nothing, a record
// or table that could not be written whole and a routine that beat the read limit fail the run
// too, with a line on standard error.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "suite/checked.h"
#include "suite/context.h"
#include "suite/paired.h"
#include "suite/suite.h"
#include "suite/verdict_rounds.h"
#include "suite/verdicts/json.h"
#include "suite/verdicts/text.h"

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

// Google Benchmark's JSON record with the verdicts beside its context and benchmarks, as data:
// after the benchmarks' list, where its own end would close the record, once the last block of
// their rounds has run.
class Record : public benchmark::JSONReporter {
 public:
  explicit Record(const std::function<std::string()>* verdicts) : verdicts_(verdicts) {}

  void Finalize() override {
    const std::string verdicts = (*verdicts_)();
    if (verdicts.empty()) return JSONReporter::Finalize();
    GetOutputStream() << "\n  ],\n  \"verdicts\": " << verdicts << "\n}\n";
  }

 private:
  const std::function<std::string()>* verdicts_;  // the "verdicts" value, or empty without rounds
};

// The reporter of a format ("console", "json" or "csv"): for the console, ours; for a file,
// Google Benchmark's table without colours. A JSON record carries Verdicts.
std::unique_ptr<benchmark::BenchmarkReporter> Reporter(const std::string& format, bool display,
                                                       const suite::WriteCheck*& check,
                                                       const std::function<std::string()>* verdicts) {
  if (format == "json") return suite::Make<Record>(check, verdicts);
  BENCHMARK_DISABLE_DEPRECATED_WARNING
  if (format == "csv") return suite::Make<benchmark::CSVReporter>(check);
  BENCHMARK_RESTORE_DEPRECATED_WARNING
  if (display) return suite::Make<Console>(check);
  return suite::Make<benchmark::ConsoleReporter>(check, benchmark::ConsoleReporter::OO_None);
}

// A whole number in [Least, Most] after Prefix in Arg, or -1.
long Setting(const char* Arg, const char* Prefix, long Least, long Most) {
  const std::size_t n = std::strlen(Prefix);
  if (std::strncmp(Arg, Prefix, n) != 0) return -1;
  const char* text = Arg + n;
  if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 9) return -2;
  const long value = std::atol(text);
  return value >= Least && value <= Most ? value : -2;
}

// Google Benchmark's filter for the cases the report makes (independent calls over zero bytes at
// an aligned start), which the summary, the verdicts and the chart read.
std::string ReportCasesFilter() {
  std::string routines, sizes;
  for (const suite::Entrant& entrant : suite::Entrants()) routines += (routines.empty() ? "" : "|") + entrant.routine;
  for (uint32_t size : suite::ReportCaseSizes()) sizes += (sizes.empty() ? "" : "|") + std::to_string(size);
  // A suite timed by the real time (Windows) ends each name in /real_time.
  return "--benchmark_filter=^BM_(" + routines + ")/(" + sizes + ")(/real_time)?$";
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
  // Every write from here on is checked: a reader gone is one line and status 1.
  suite::ClosedPipesFailWrites();
  // Ours, taken out before Google Benchmark reads the rest: --progress, how far the suite is, on
  // standard error; --report_cases and the verdicts' rounds.
  bool progress = false, report_cases = false, filtered = false;
  verdicts::Settings rounds_settings;
  int repetitions = 1;
  std::string format = "console";     // Google Benchmark's default formats
  std::string record_format = "json";
  std::string min_time = "0.5";       // and minimum time
  std::string record;                 // --benchmark_out's file, if any
  std::vector<char*> args(argv, argv + argc + 1);
  for (std::size_t i = 1; i + 1 < args.size(); ++i) {
    const char* arg = args[i];
    if (const char* wanted = suite::Nonsense(arg)) {
      std::fprintf(stderr, "hashbench_benchmarks: bad argument %s (%s)\n", arg, wanted);
      return 1;
    }
    long value = -1;
    bool ours = true;
    if (std::strcmp(arg, "--progress") == 0) {
      progress = true;
    } else if (std::strcmp(arg, "--report_cases") == 0) {
      report_cases = true;
    } else if ((value = Setting(arg, "--verdict_rounds=", 0, 100000)) != -1) {
      rounds_settings.rounds = static_cast<int>(value);
    } else if ((value = Setting(arg, "--verdict_batch_us=", 1, 1000000)) != -1) {
      rounds_settings.batch_us = static_cast<double>(value);
    } else if ((value = Setting(arg, "--verdict_blocks=", 1, 1000)) != -1) {
      rounds_settings.blocks = static_cast<int>(value);
    } else if ((value = Setting(arg, "--verdict_large_rounds=", 1, 100000)) != -1) {
      rounds_settings.large_rounds = static_cast<int>(value);
    } else {
      ours = false;
    }
    if (value == -2) {
      std::fprintf(stderr, "hashbench_benchmarks: %s takes a whole number (rounds 0 to 100000, "
                   "microseconds 1 to 1000000, blocks 1 to 1000)\n", arg);
      return 1;
    }
    if (ours) {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      continue;
    }
    filtered |= std::strncmp(arg, "--benchmark_filter=", 19) == 0;
    if (std::strncmp(arg, "--benchmark_repetitions=", 24) == 0) {
      repetitions = std::atoi(arg + 24);
    } else if (std::strncmp(arg, "--benchmark_min_time=", 21) == 0) {
      min_time = arg + 21;
    } else if (std::strncmp(arg, "--benchmark_format=", 19) == 0) {
      format = arg + 19;
    } else if (std::strncmp(arg, "--benchmark_out_format=", 23) == 0) {
      record_format = arg + 23;
    } else if (std::strncmp(arg, "--benchmark_out=", 16) == 0) {
      record = arg + 16;
    }
  }
  if (report_cases && filtered) {
    std::fprintf(stderr, "hashbench_benchmarks: --report_cases chooses the benchmarks itself; "
                 "give no --benchmark_filter\n");
    return 1;
  }
  std::string filter = ReportCasesFilter();
  if (report_cases) args.insert(args.end() - 1, filter.data());
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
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
  // The largest buffers before anything is measured: without the memory, one line and no figures.
  if (std::string error; !suite::ReserveLargest(error)) {
    std::fprintf(stderr, "hashbench_benchmarks: %s\n", error.c_str());
    return 1;
  }
  // The verdicts' first block of rounds before the suite, the others spread over its runs, the last
  // after them: so that the rounds meet the load of the whole run.
  bool rounds_failed = false;
  std::unique_ptr<suite::VerdictRounds> verdict_rounds;
  std::optional<verdicts::Outcome> outcome;
  std::string judged;  // the record's "verdicts"
  const std::function<std::string()> conclude = [&]() {
    if (verdict_rounds && !outcome) {
      outcome = verdict_rounds->Finish();
      verdicts::Json json;
      verdicts::Write(*outcome, json);
      judged = json.Text();
    }
    return judged;
  };
  if (rounds_settings.rounds > 0) {
    std::string error;
    verdict_rounds = suite::VerdictRounds::Prepare(rounds_settings, progress, error);
    if (!verdict_rounds) {
      std::fprintf(stderr, "hashbench_benchmarks: the verdicts' rounds: %s\n", error.c_str());
      rounds_failed = true;
    } else {
      verdict_rounds->RunBlock();
    }
  }
  if (progress || verdict_rounds) suite::StartProgress(repetitions, min_time, progress);
  if (verdict_rounds && verdict_rounds->Blocks() > 2)
    suite::BetweenRuns(verdict_rounds->Blocks() - 2, [&] { verdict_rounds->RunBlock(); });
  if (progress && std::strcmp(suite::PeersLeftOut(), "none") != 0)
    std::fprintf(stderr, "suite: peers left out: %s\n", suite::PeersLeftOut());
  const suite::WriteCheck* display_check = nullptr;
  const suite::WriteCheck* record_check = nullptr;
  const auto display = Reporter(format, true, display_check, &conclude);
  const auto file = record.empty() ? nullptr : Reporter(record_format, false, record_check, &conclude);
  const std::size_t selected = benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
  suite::EndProgress();
  conclude();  // without a record, or when no benchmark ran
  int status = rounds_failed ? 1 : 0;
  // The verdicts after the table, as the summary prints them (not into a JSON of standard output,
  // which has them as data).
  bool verdicts_written = true;
  if (outcome && format == "console" && display_check->Failure().empty()) {
    for (const std::string& line : outcome->lines) std::cout << line << '\n';
    verdicts_written = static_cast<bool>(std::cout.flush());
  }
  if (selected == 0) {
    std::fprintf(stderr, "hashbench_benchmarks: the filter '%s' selects no benchmark\n",
                 benchmark::GetBenchmarkFilter().c_str());
    status = 1;
  }
  benchmark::Shutdown();
  // Google Benchmark's own writes there (its list of benchmarks), when no other check has spoken.
  const suite::StreamCheck standard_output(std::cout);
  const std::string& display_failure = !display_check->Failure().empty() || !verdicts_written
                                           ? display_check->Failure()
                                           : standard_output.Failure();
  if (!display_failure.empty()) {
    std::fprintf(stderr, "hashbench_benchmarks: cannot write to standard output: %s\n", display_failure.c_str());
    status = 1;
  }
  if (!verdicts_written) {
    std::fprintf(stderr, "hashbench_benchmarks: cannot write the verdicts to standard output\n");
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
  if (outcome && verdicts::CeilingBeaten(outcome->verdicts)) {
    std::fprintf(stderr, "hashbench_benchmarks: a routine beat the read limit beyond the interval (the ceiling "
                 "check)\n");
    status = 1;
  }
  return status;
}
