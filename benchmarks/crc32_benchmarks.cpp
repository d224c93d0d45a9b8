// The byte-wise CRC-32s of group 1: the loop the "pascal" row writes in place, and CRC32Calc.
#include "benchmarks/buffers.h"
#include "checksums/CRC32.h"

namespace {

using namespace hashbench_benchmarks;

void BM_PascalLoop(benchmark::State& state) {
  TimeOverZeros(state, [](const uint8_t* data, uint32_t len) {
    // The same loop as the program's row, compiled the same way.
    uint32_t crc = 0xFFFFFFFF;
    for (uint32_t i = 0; i < len; ++i) crc = CRC32Table[(data[i] ^ crc) & 0xFF] ^ (crc >> 8);
    return ~crc;
  });
}
BENCHMARK(BM_PascalLoop)->Apply(BufferSizes);

void BM_CRC32Calc(benchmark::State& state) {
  TimeOverZeros(state, [](const uint8_t* data, uint32_t len) { return CRC32Calc(data, len); });
}
BENCHMARK(BM_CRC32Calc)->Apply(BufferSizes);

}  // namespace
