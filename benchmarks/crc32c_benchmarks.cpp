// CRC-32C by slicing-by-8, over the same zero-filled buffers as the byte-wise CRC-32s.
#include "benchmarks/buffers.h"
#include "checksums/crc32cfast.h"

namespace {

using namespace hashbench_benchmarks;

void BM_crc32cfast(benchmark::State& state) {
  TimeOverZeros(state, [](const uint8_t* data, uint32_t len) { return crc32cfast(0, data, len); });
}
BENCHMARK(BM_crc32cfast)->Apply(BufferSizes);

}  // namespace
