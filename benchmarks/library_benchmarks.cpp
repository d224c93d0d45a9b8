// The zlib-interface CRC-32s of the three libraries behind the library rows.
#include "benchmarks/buffers.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"

namespace {

using namespace hashbench_benchmarks;

template <uint32_t (*Crc32)(uint32_t, const uint8_t*, uint32_t)>
void BM_LibraryCrc32(benchmark::State& state) {
  const auto len = static_cast<uint32_t>(state.range(0));
  const auto buffer = ZeroBuffer(len);
  for (auto _ : state) {
    const uint8_t* data = buffer.data();
    benchmark::DoNotOptimize(data);
    uint32_t crc = Crc32(0, data, len);
    benchmark::DoNotOptimize(crc);
  }
  ReportBytes(state);
}
BENCHMARK_TEMPLATE(BM_LibraryCrc32, libcrc32::crc32)->Name("BM_libcrc32_isal")->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_LibraryCrc32, zlib1::crc32)->Name("BM_zlib1_zlib")->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_LibraryCrc32, libzlib1::crc32)->Name("BM_libzlib1_libdeflate")->Apply(BufferSizes);

}  // namespace
