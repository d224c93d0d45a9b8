// What a record of the suite needs besides Google Benchmark's own context to be compared with
// another one: the platform, the processor, the build, the libraries actually loaded and the
// pinning.
#pragma once

#include <string>

namespace suite {

// Adds the keys below to the context of every report (console and --benchmark_out):
// suite_arguments (the command line's arguments), platform (the system and the processor's
// mode, e.g. "Linux x86-64"), cpu_model, compiler, build_type, build_flags, hashbench_version,
// hashbench_sizes (the sizes measured, comma-separated), timed_by (the clock the figures come
// from), zlib_version, libdeflate_version, isal_version, benchmark_version, abseil_version and
// each peer's (each library's version and where its code comes from: the file it was loaded from,
// or the source package it was built from), pinned_cpu (the one processor the process may run
// on, or "none"), core_clock_ghz (the core's clock at start, absent where it is not measured),
// core_clock (how it is measured, or why not), read_limit_form (the loads the read limit uses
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
}  // namespace platform

}  // namespace suite
