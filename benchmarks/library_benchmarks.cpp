// The zlib-interface CRC-32s of the three libraries behind the library rows.
#include "benchmarks/buffers.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"

namespace {

using namespace hashbench_benchmarks;

template <uint32_t (*Crc32)(uint32_t, const uint8_t*, uint32_t)>
void BM_LibraryCrc32(benchmark::State& state) {
  TimeOverZeros(state, [](const uint8_t* data, uint32_t len) { return Crc32(0, data, len); });
}
BENCHMARK_TEMPLATE(BM_LibraryCrc32, libcrc32::crc32)->Name("BM_libcrc32_isal")->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_LibraryCrc32, zlib1::crc32)->Name("BM_zlib1_zlib")->Apply(BufferSizes);
BENCHMARK_TEMPLATE(BM_LibraryCrc32, libzlib1::crc32)->Name("BM_libzlib1_libdeflate")->Apply(BufferSizes);

}  // namespace
