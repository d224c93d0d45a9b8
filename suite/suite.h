// The benchmark suite: every routine of the report, and abseil's CityHash as the peer of ours,
// over a range of sizes, contents, start offsets and two modes of calling.
//
// Names are BM_<routine>[_latency][/random][/off3]/<size>: no suffix means what the report
// does (independent calls over zero bytes at an aligned start), so BM_crc32cfast/51200 is the
// suite's figure for the "crc32cfast" row at 51,200 bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/Rows.h"
#include "suite/cycles.h"
#include "suite/progress.h"
#include "suite/stream.h"
#include "upper_halves.h"  // the platform's (chosen by CMake)
#include "timing/Measure.h"

namespace suite {

// Throughput: independent calls over the same bytes, as the report times them; the processor
// may overlap one call with the next. Latency: each call's start address depends on the
// previous result, so calls run strictly one after another. Stream: independent calls, each over
// the next part of a buffer larger than the last-level cache (suite/stream.h), so that its bytes
// come from memory; zero bytes at aligned starts, at the sizes past 64 KB only.
enum class Mode { Throughput, Latency, Stream };

enum class Content { Zeros, Random };

struct Case {
  Mode mode;
  Content content;
  uint32_t offset;  // from a 64-byte aligned address
  uint32_t size;
};

// 1, 4, 16, 64, 128, 256, 1024, 4096, 8192, 16384, 51200 (the largest buffer of the report) and
// 65536, then on by fours from 256 KB to at least twice the last-level cache (32 MB assumed
// where the system does not say): 64 MB for a cache of 32 MB. Ascending; the same all run.
std::vector<uint32_t> Sizes();
// The largest of the sizes that every earlier record has: past it, the last-level cache and memory.
constexpr uint32_t LargestSmall = 65536;
// The last-level cache's bytes, or 32 MB where the system does not say (as this chapter's machine).
uint64_t LastLevel();

// The sizes of --report_cases: those to 64 KB of records before the suite went past the caches (1,
// 4, ... 65536 and 51200, so not 128 and 8192) and the largest, beyond the last-level cache. The
// rest, whose calls past 64 KB take milliseconds (the rounds time the last-level cache), only in a
// run of every case.
std::vector<uint32_t> ReportCaseSizes();
// The largest size past 64 KB that the rounds time in the last-level cache: at most its half,
// and 4 MB (a byte-wise CRC takes 11 ms a call there). 0 where there is none.
uint32_t LargestCached();

// Every combination of mode, content, offset and size, but streaming only over zeros at an aligned
// start past 64 KB.
std::vector<Case> Cases();

// The name of a benchmark as described above, without the size (Google Benchmark adds it).
std::string Name(const std::string& routine, const Case& c);

// The bytes of a case, built once and shared by every routine: Size bytes at Offset from a
// 64-byte boundary. Random content is the same on every run. Null when the memory cannot be had.
const uint8_t* Bytes(const Case& c);

// The row's reference value for the bytes of a case, computed once.
uint64_t Expected(rows::Reference reference, const Case& c);

// How many benchmarks found their routine wrong; the executable fails when this is not 0.
int Failures();

// Every routine of the suite with its row's facts, as a JSON array in the suite's order: for
// --list-rows and the record's context, so that scripts never keep their own list.
std::string RowsJson();
// The peers that the build left out, and why ("none" when it has them all).
const char* PeersLeftOut();
void CountFailure(const std::string& benchmark);

// Whether the benchmarks are timed by the real time instead of Google Benchmark's default, the
// processor time, and in words which one (the platform's part: timed_by_posix.cpp,
// timed_by_win32.cpp). Every GB/s and cycles per byte comes from that time.
bool UsesRealTime();
const char* TimedBy();

// Check: whether to call the routine once before the timed calls, as the report's warm-up call,
// and check its result. Returns the error that made the run one instead of a figure, or "".
template <class Compute>
std::string Run(benchmark::State& state, const std::string& name, const Case& c, rows::Reference reference,
                Compute compute, bool check) {
  // A streaming case's check is over its size's zero bytes, as the streaming buffer's parts are.
  const uint8_t* const bytes = Bytes(c);
  if (bytes == nullptr) {
    CountFailure(name + "/" + std::to_string(c.size));
    const std::string message = "its bytes could not be had: out of memory";
    state.SkipWithError(message.c_str());
    return message;
  }
  const uint32_t len = c.size;

  // A wrong routine is an error, not a figure.
  if (check) {
    const uint64_t got = compute(bytes, len);
    const uint64_t want = rows::HasReference(reference) ? Expected(reference, c) : got;
    if (got != want) {
      CountFailure(name + "/" + std::to_string(len));
      const std::string message = "wrong result " + std::to_string(got) + ", expected " + std::to_string(want);
      state.SkipWithError(message.c_str());
      return message;
    }
  }

  if (c.mode == Mode::Throughput) {
    // The turn of the report's own timed loop.
    for (auto _ : state) TimedCall(compute, bytes, len);
  } else if (c.mode == Mode::Stream) {
    StreamBuffer& stream = Stream();
    for (auto _ : state) TimedCall(compute, stream.Next(len), len);
  } else {
    // The next start is bytes + (result & zero): the processor cannot form the address before
    // the previous call has finished, and the compiler cannot know that zero is 0.
    uint64_t zero = 0;
    HideValue(zero);
    uint64_t previous = 0;
    for (auto _ : state) {
      const uint8_t* data = bytes + (previous & zero);
      previous = compute(data, len);
    }
    UseValue(previous);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
  return "";
}

// A routine's check before any of its benchmarks: empty when it passed, else what was wrong.
using Precheck = std::function<std::string()>;

// Registers Routine's benchmark for every case. Precheck, when there is one, runs once, at the
// first of them; when it fails, each of them is an error instead of a figure. Each call of a
// benchmark's function checks the routine's result first; past the last-level cache, where the
// call warms nothing and costs as much as a repetition, only the first call does, and its error
// (a wrong result, with what it was) fails every later one too.
template <class Compute>
void Register(const std::string& routine, rows::Reference reference, Compute compute, Precheck precheck = {}) {
  const auto verdict = std::make_shared<std::optional<std::string>>();
  for (const Case& c : Cases()) {
    const std::string name = Name(routine, c);
    const bool past_caches = c.size > LastLevel();
    Listed(name + "/" + std::to_string(c.size));
    // Past the caches, the first call's error, or "" once it passed; none before it.
    const auto first = std::make_shared<std::optional<std::string>>();
    benchmark::internal::Benchmark* const registered = benchmark::RegisterBenchmark(
        name.c_str(), [name, c, reference, compute, precheck, verdict, past_caches, first](benchmark::State& state) {
                                   if (precheck) {
                                     if (!*verdict) *verdict = precheck();
                                     if (!(*verdict)->empty()) {
                                       CountFailure(name + "/" + std::to_string(c.size));
                                       state.SkipWithError((*verdict)->c_str());
                                       return;
                                     }
                                   }
                                   if (past_caches && *first && !(*first)->empty()) {
                                     state.SkipWithError((*first)->c_str());
                                     return;
                                   }
                                   // Around Run, which is compiled as it is without them. Each
                                   // run starts with the vector state clean, whatever ran before.
                                   peers::ClearUpperHalves();
                                   ClockBeforeRun();
                                   std::string error = Run(state, name, c, reference, compute, !(past_caches && *first));
                                   if (past_caches && !*first) *first = std::move(error);
                                   if (!state.error_occurred()) CountCycles(state, c.size);
                                 });
    registered->Arg(c.size)->Setup(BeforeCall);
    if (UsesRealTime()) registered->UseRealTime();
  }
}

}  // namespace suite
