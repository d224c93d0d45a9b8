// What a record of the suite needs besides Google Benchmark's own context to be compared with
// another one: the platform, the processor, the build, the libraries actually loaded and the
// pinning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace suite {

// One of the processor's data or unified caches, as the system describes them for the first
// processor (instruction caches left out: no routine reads its bytes through them).
struct Cache {
  int level;
  bool data_only;  // L1d, beside its instruction cache; else unified
  uint64_t bytes;
};

// The caches, read once (empty when the system does not say), and in words for the record
// ("L1d 48 KiB, L2 1 MiB, L3 32 MiB", or "unknown").
const std::vector<Cache>& Caches();
std::string CachesText();
// The last level's size in bytes, or 0 when the system does not say.
uint64_t LastLevelCache();

// Adds the keys below to the context of every report (console and --benchmark_out):
// suite_arguments (the command line's arguments), platform (the system and the processor's
// mode, e.g. "Linux x86-64"), cpu_model, compiler, build_type, build_flags, hashbench_version,
// hashbench_sizes (the sizes measured, comma-separated), report_case_sizes (those of
// --report_cases), timed_by (the clock the figures come
// from), zlib_version, libdeflate_version, isal_version, benchmark_version, abseil_version and
// each peer's (each library's version and where its code comes from: the file it was loaded from,
// or the source package it was built from), pinned_cpu (the one processor the process may run
// on, or "none"), core_clock_ghz (the core's clock at start, absent where it is not measured),
// core_clock (how it is measured, or why not), cache_sizes and last_level_cache_bytes (the caches
// that the sizes past them are chosen from, "unknown" and 0 where the system does not say),
// stream_buffer_bytes (the buffer whose parts the streaming mode reads), read_limit_form (the loads the read limit uses
// here) and vector_width (the processor's widest vectors, which the read limit uses).
// Call it before benchmark::Initialize, which takes its own arguments out of argv.
void AddMachineContext(int argc, char** argv);

// The platform's part (context_posix.cpp, context_win32.cpp).
namespace platform {
std::string Name();
// The processor's name as the system or the processor itself gives it.
std::string CpuModel();
// The one processor the process may run on, or "none".
std::string PinnedCpu();
// Adds each library's version to the context.
void AddLibraryVersions();
// The caches as the system describes them: Linux's sysfs, Windows' GetLogicalProcessorInformation.
std::vector<Cache> ReadCaches();
}  // namespace platform

}  // namespace suite
