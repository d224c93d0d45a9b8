// x86-64: the loop in three versions, for AVX-512, AVX2 and the baseline's SSE2, each over its
// own registers' width; GCC's function multiversioning picks the widest the processor has
// when the program starts (an ifunc, resolved by the loader). The build itself stays generic.
#include "checksums/read_limit.h"
#include "checksums/read_limit_fold.h"

namespace {
const uint8_t* Bytes(const void* Data) { return static_cast<const uint8_t*>(Data); }
}  // namespace

__attribute__((target("avx512f"))) uint64_t read_limit(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<64>(Bytes(Data), Len);
}
__attribute__((target("avx2"))) uint64_t read_limit(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<32>(Bytes(Data), Len);
}
__attribute__((target("default"))) uint64_t read_limit(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<16>(Bytes(Data), Len);
}

// The resolver's own choice, in its order.
const char* ReadLimitForm() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return "AVX-512 (64-byte loads)";
  if (__builtin_cpu_supports("avx2")) return "AVX2 (32-byte loads)";
  return "SSE2 (16-byte loads)";
}
