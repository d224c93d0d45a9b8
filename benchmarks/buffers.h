// Shared set-up of the benchmarks: the buffer sizes and zero-filled buffers, as the program uses.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/OptimizationBarrier.h"

namespace hashbench_benchmarks {

// 1 byte to the largest pass buffer (50 blocks of 1024 bytes).
inline void BufferSizes(benchmark::internal::Benchmark* b) {
  for (int size : {1, 64, 1024, 16384, 51200}) b->Arg(size);
}

// Zero-filled like the program's pass buffer.
inline std::vector<uint8_t> ZeroBuffer(std::size_t size) { return std::vector<uint8_t>(size, 0); }

inline void ReportBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Times Compute(data, len) over a zero-filled buffer of state.range(0) bytes. The pointer is
// opaque each turn and the result is used, so no call is hoisted, merged or dropped. The
// barriers are the program's own: with GCC 12, benchmark::DoNotOptimize on the pointer ("+m,r")
// let the pointer's store to the stack be dropped, and the loop read an unset slot.
template <class Compute>
void TimeOverZeros(benchmark::State& state, Compute compute) {
  const auto len = static_cast<uint32_t>(state.range(0));
  const auto buffer = ZeroBuffer(len);
  for (auto _ : state) {
    const uint8_t* data = buffer.data();
    HideValue(data);
    const auto result = compute(data, len);
    UseValue(result);
  }
  ReportBytes(state);
}

}  // namespace hashbench_benchmarks
