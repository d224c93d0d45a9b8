#include "suite/context.h"

#include "suite/suite.h"
#include "suite/yardsticks/read_limit.h"
#include "timing/CoreClock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace suite {

void AddMachineContext(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += (i > 1 ? " " : "") + std::string(argv[i]);
  benchmark::AddCustomContext("suite_arguments", arguments.empty() ? "none" : arguments);
  benchmark::AddCustomContext("platform", platform::Name());
  benchmark::AddCustomContext("cpu_model", platform::CpuModel());
  benchmark::AddCustomContext("pinned_cpu", platform::PinnedCpu());
  benchmark::AddCustomContext("compiler", HASHBENCH_COMPILER);
  benchmark::AddCustomContext("build_type", HASHBENCH_BUILD_TYPE);
  benchmark::AddCustomContext("build_flags", HASHBENCH_BUILD_FLAGS);
  benchmark::AddCustomContext("hashbench_version", HASHBENCH_VERSION);
  // Every size the suite measures, so that a reader can tell a whole record from part of one.
  std::string sizes;
  for (uint32_t size : Sizes()) sizes += (sizes.empty() ? "" : ",") + std::to_string(size);
  benchmark::AddCustomContext("hashbench_sizes", sizes);
  // Those of --report_cases, which a short record has.
  sizes.clear();
  for (uint32_t size : ReportCaseSizes()) sizes += (sizes.empty() ? "" : ",") + std::to_string(size);
  benchmark::AddCustomContext("report_case_sizes", sizes);
  benchmark::AddCustomContext("timed_by", TimedBy());
  // The core's clock at start (each run has its own, as core_ghz), and how it is measured; no
  // figure where there is no measurement.
  if (const auto hz = coreclock::MeasureHz()) {
    char ghz[32];
    std::snprintf(ghz, sizeof ghz, "%.3f", *hz / 1e9);
    benchmark::AddCustomContext("core_clock_ghz", ghz);
  }
  benchmark::AddCustomContext("core_clock", coreclock::Method());
  benchmark::AddCustomContext("cache_sizes", CachesText());
  benchmark::AddCustomContext("last_level_cache_bytes", std::to_string(LastLevelCache()));
  benchmark::AddCustomContext("stream_buffer_bytes", std::to_string(StreamBytes()));
  benchmark::AddCustomContext("read_limit_form", ReadLimitForm());
  benchmark::AddCustomContext("vector_width", VectorWidth());
  platform::AddLibraryVersions();
  benchmark::AddCustomContext("peers_left_out", PeersLeftOut());
}

}  // namespace suite
