// CRC-32C by slicing-by-8, over the same zero-filled buffers as the byte-wise CRC-32s.
#include "benchmarks/buffers.h"
#include "checksums/crc32cfast.h"

namespace {

using namespace hashbench_benchmarks;

void BM_crc32cfast(benchmark::State& state) {
  const auto len = static_cast<uint32_t>(state.range(0));
  const auto buffer = ZeroBuffer(len);
  for (auto _ : state) {
    const uint8_t* data = buffer.data();
    benchmark::DoNotOptimize(data);
    uint32_t crc = crc32cfast(0, data, len);
    benchmark::DoNotOptimize(crc);
  }
  ReportBytes(state);
}
BENCHMARK(BM_crc32cfast)->Apply(BufferSizes);

}  // namespace
