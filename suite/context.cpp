#include "suite/context.h"

#include "suite/peers/peers.h"
#include "suite/suite.h"
#include "suite/yardsticks/read_limit.h"
#include "timing/CoreClock.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <isa-l.h>
#include <isa-l/crc.h>
#include <libdeflate.h>
#include <sched.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace suite {

namespace {

// The file a function was loaded from, resolved through its symbolic links, for a library whose
// version the loaded code cannot tell: Debian names the file by its full version.
std::string LoadedFrom(const void* function) {
  Dl_info info{};
  if (dladdr(function, &info) == 0 || info.dli_fname == nullptr) return "unknown file";
  char* resolved = realpath(info.dli_fname, nullptr);
  if (resolved == nullptr) return info.dli_fname;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

template <class Function>
std::string Version(const std::string& version, Function* function) {
  return version + " (" + LoadedFrom(reinterpret_cast<const void*>(function)) + ")";
}

// A library that has no version in its header or code is named by its file alone.
std::string Version(const peers::Library& library) {
  const std::string version = library.version();
  const std::string file = LoadedFrom(library.function());
  return version.empty() ? file : version + " (" + file + ")";
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The processor's name as the kernel gives it; ARM kernels have no "model name" line.
std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, fallback;
  while (std::getline(cpuinfo, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (key == "model name") return value;
    if (fallback.empty() && (key == "Model" || key == "Hardware" || key == "machine")) fallback = value;
  }
  return fallback.empty() ? "unknown" : fallback;
}

std::string PinnedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) != 1) return "none";
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return std::to_string(cpu);
  return "none";
}

std::string Dotted(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

void AddMachineContext(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += (i > 1 ? " " : "") + std::string(argv[i]);
  benchmark::AddCustomContext("suite_arguments", arguments.empty() ? "none" : arguments);
  benchmark::AddCustomContext("cpu_model", CpuModel());
  benchmark::AddCustomContext("pinned_cpu", PinnedCpu());
  benchmark::AddCustomContext("compiler", HASHBENCH_COMPILER);
  benchmark::AddCustomContext("build_type", HASHBENCH_BUILD_TYPE);
  benchmark::AddCustomContext("build_flags", HASHBENCH_BUILD_FLAGS);
  benchmark::AddCustomContext("hashbench_version", HASHBENCH_VERSION);
  // Every size the suite measures, so that a reader can tell a whole record from part of one.
  std::string sizes;
  for (uint32_t size : Sizes()) sizes += (sizes.empty() ? "" : ",") + std::to_string(size);
  benchmark::AddCustomContext("hashbench_sizes", sizes);
  // The core's clock at start (each run has its own, as core_ghz), and how it is measured; no
  // figure where there is no measurement.
  if (const auto hz = coreclock::MeasureHz()) {
    char ghz[32];
    std::snprintf(ghz, sizeof ghz, "%.3f", *hz / 1e9);
    benchmark::AddCustomContext("core_clock_ghz", ghz);
  }
  benchmark::AddCustomContext("core_clock", coreclock::Method());
  benchmark::AddCustomContext("read_limit_form", ReadLimitForm());
  benchmark::AddCustomContext("vector_width", VectorWidth());
  // zlib says which version was loaded; the others only which one we were compiled against, so
  // the file they were loaded from goes with it.
  benchmark::AddCustomContext("zlib_version", Version(zlibVersion(), &zlibVersion));
  benchmark::AddCustomContext("libdeflate_version", Version(LIBDEFLATE_VERSION_STRING, &libdeflate_crc32));
  benchmark::AddCustomContext(
      "isal_version", Version(Dotted(ISAL_MAJOR_VERSION, ISAL_MINOR_VERSION, ISAL_PATCH_VERSION), &crc32_gzip_refl));
  for (const peers::Library& library : peers::Libraries) benchmark::AddCustomContext(library.key, Version(library));
  benchmark::AddCustomContext("peers_left_out", peers::LeftOut);
}

}  // namespace suite
