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
  TimeOverZeros(state, [](const uint8_t* data, uint32_t len) {
    return Hash(reinterpret_cast<const char*>(data), len);
  });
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
