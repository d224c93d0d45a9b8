// CityHash32 and CityHash64: ours next to abseil's copy, on the program's zero-filled buffers.
#include <absl/hash/internal/city.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "benchmarks/buffers.h"
#include "cityhash/cityhash.h"

namespace {

using namespace hashbench_benchmarks;

// The hash is a template argument, so each benchmark makes a direct call, as the program does.
template <typename Result, Result (*Hash)(const char*, size_t)>
void BM_City(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto buffer = ZeroBuffer(size);
  const char* data = reinterpret_cast<const char*>(buffer.data());
  for (auto _ : state) {
    // The pointer is opaque each time round and the result is used, so no call is hoisted or dropped.
    benchmark::DoNotOptimize(data);
    Result h = Hash(data, size);
    benchmark::DoNotOptimize(h);
  }
  ReportBytes(state);
}

BENCHMARK_TEMPLATE(BM_City, uint32_t, CityHash32)->Name("CityHash32/ours")->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_City, uint32_t, absl::hash_internal::CityHash32)
    ->Name("CityHash32/abseil")
    ->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_City, uint64_t, CityHash64)->Name("CityHash64/ours")->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_City, uint64_t, absl::hash_internal::CityHash64)
    ->Name("CityHash64/abseil")
    ->Apply(BufferSizes);

}  // namespace
