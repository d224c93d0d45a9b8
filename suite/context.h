// What a record of the suite needs besides Google Benchmark's own context to be compared with
// another one: the processor, the build, the libraries actually loaded and the pinning.
#pragma once

namespace suite {

// Adds the keys below to the context of every report (console and --benchmark_out):
// suite_arguments (the command line's arguments), cpu_model, compiler, build_type, build_flags,
// hashbench_version, hashbench_sizes (the sizes measured, comma-separated), zlib_version,
// libdeflate_version, isal_version, abseil_version (each library's version and the file it was
// loaded from), pinned_cpu (the one processor the process may run on, or "none"), core_clock_ghz
// (the core's clock at start, absent where it is not measured), core_clock (how it is measured,
// or why not), read_limit_form (the loads the read limit uses here) and vector_width (the
// processor's widest vectors, which the read limit uses).
// Call it before benchmark::Initialize, which takes its own arguments out of argv.
void AddMachineContext(int argc, char** argv);

}  // namespace suite
