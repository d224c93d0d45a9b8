// The read limit's forms on x86, for the widest loads the processor has (AVX-512, AVX2, SSE2),
// each a whole loop compiled for its extension alone while the build stays generic, and the choice
// among them, made once before main (read_limit_x86.cpp). Not target_clones: its versions share
// one body, so one vector width, and GCC keeps a vector wider than the target's registers in
// memory. Not GCC's C++ multiversioning either: calls from other files would go to the default
// version. Not an ifunc: its call goes through the PLT, a call and then a jump, which at a few
// hundred bytes costs the ceiling a few per cent (and PE has none).
#pragma once

#include <cstdint>

#include "suite/yardsticks/read_limit_fold.h"

namespace read_limit_x86 {

using Loop = uint64_t(const void* Data, uint32_t Len);

// The wide forms' set-up and vzeroupper cost about a nanosecond a call, which below 256 bytes
// is more than their wider loads save (measured on an AMD EPYC with AVX2: 1 to 64 bytes 0.5 to
// 1.5 ns slower than the 16-byte form, 256 bytes and up faster). A ceiling is the faster of the
// two at every size. Each form is one function with both inlined, so that a call costs one
// indirect jump and no second call.
constexpr uint32_t WideFrom = 256;

__attribute__((target("avx512f"))) inline uint64_t Avx512(const void* Data, uint32_t Len) {
  const auto* p = static_cast<const uint8_t*>(Data);
  return Len < WideFrom ? read_limit_fold::Fold<16>(p, Len) : read_limit_fold::Fold<64>(p, Len);
}
__attribute__((target("avx2"))) inline uint64_t Avx2(const void* Data, uint32_t Len) {
  const auto* p = static_cast<const uint8_t*>(Data);
  return Len < WideFrom ? read_limit_fold::Fold<16>(p, Len) : read_limit_fold::Fold<32>(p, Len);
}
__attribute__((target("sse2"))) inline uint64_t Sse2(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<16>(static_cast<const uint8_t*>(Data), Len);
}

struct Form {
  Loop* loop;
  const char* name;   // without the reading in place up to 64 bytes, which differs by platform
  const char* width;  // of the vectors, for the record
};

// The widest form that the processor has.
inline Form Choose() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f"))
    return {Avx512, "AVX-512 (64-byte loads) from 256 bytes, 16-byte loads from 65, both aligned after one masked load",
            "AVX-512, 512-bit"};
  if (__builtin_cpu_supports("avx2"))
    return {Avx2, "AVX2 (32-byte loads) from 256 bytes, 16-byte loads from 65, both aligned after one masked load",
            "AVX2, 256-bit"};
  return {Sse2, "SSE2 (16-byte loads) from 65 bytes, aligned after one masked load", "SSE2, 128-bit"};
}

// The form that read_limit_loop calls here: so that a test can hold the choice against the
// processor's flags and the form's name.
Loop* Chosen();

}  // namespace read_limit_x86
