// The read limit's forms on x86, for the widest loads the processor has (AVX-512, AVX2, SSE2),
// each compiled for its extension alone while the build stays generic, and the choice among
// them, which x86-64 (read_limit_x86_64.cpp) and 32-bit x86 (read_limit_i686.cpp) each make
// once in their own way. Not target_clones: its versions share one body, so one vector width,
// and GCC keeps a vector wider than the target's registers in memory. Not GCC's C++
// multiversioning either: calls from other files would go to the default version.
#pragma once

#include <cstdint>

#include "suite/yardsticks/read_limit_fold.h"

namespace read_limit_x86 {

using Fold = uint64_t(const void*, uint32_t);

__attribute__((target("avx512f"))) inline uint64_t Fold512(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<64>(static_cast<const uint8_t*>(Data), Len);
}
__attribute__((target("avx2"))) inline uint64_t Fold256(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<32>(static_cast<const uint8_t*>(Data), Len);
}
__attribute__((target("sse2"))) inline uint64_t Fold128(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<16>(static_cast<const uint8_t*>(Data), Len);
}

// The wide forms' set-up and vzeroupper cost about a nanosecond a call, which below 256 bytes
// is more than their wider loads save (measured on an AMD EPYC with AVX2: 1 to 64 bytes 0.5 to
// 1.5 ns slower than the 16-byte form, 256 bytes and up faster). A ceiling is the faster of the
// two at every size.
constexpr uint32_t WideFrom = 256;
template <Fold* Wide>
inline uint64_t NarrowThenWide(const void* Data, uint32_t Len) {
  return Len < WideFrom ? Fold128(Data, Len) : Wide(Data, Len);
}

struct Form {
  Fold* fold;
  const char* name;   // without the reading in place up to 64 bytes, which differs by platform
  const char* width;  // of the vectors, for the record
};

// The widest form that the processor has. May run in the loader's resolver, before any constructor, so before
// the sanitizers' run-time is ready: uninstrumented, and it asks the processor itself.
__attribute__((no_sanitize("address", "undefined"))) inline Form Choose() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return {NarrowThenWide<Fold512>, "AVX-512 (64-byte loads) from 256 bytes, SSE2 (16-byte loads) from 65", "AVX-512, 512-bit"};
  if (__builtin_cpu_supports("avx2")) return {NarrowThenWide<Fold256>, "AVX2 (32-byte loads) from 256 bytes, SSE2 (16-byte loads) from 65", "AVX2, 256-bit"};
  return {Fold128, "SSE2 (16-byte loads) from 65 bytes", "SSE2, 128-bit"};
}


}  // namespace read_limit_x86
