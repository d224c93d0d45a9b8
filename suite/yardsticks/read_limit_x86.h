// The read limit's forms on x86, for the widest loads the processor has (AVX-512, AVX2, SSE2),
// each a whole loop compiled for its extension alone while the build stays generic, and the choice
// among them, made once before main (read_limit_x86.cpp). Not target_clones: its versions share
// one body, so one vector width, and GCC keeps a vector wider than the target's registers in
// memory. Not GCC's C++ multiversioning either: calls from other files would go to the default
// version. Not an ifunc: its call goes through the PLT, a call and then a jump, which at a few
// hundred bytes costs the ceiling a few per cent (and PE has none).
#pragma once

#include <cstdint>
#include <string>

#include "suite/yardsticks/read_limit_fold.h"

namespace read_limit_x86 {

using Loop = uint64_t(const void* Data, uint32_t Len);

// The wide forms' set-up and vzeroupper cost about a nanosecond a call, which below 256 bytes
// is more than their wider loads save (measured on an AMD EPYC with AVX2: 1 to 64 bytes 0.5 to
// 1.5 ns slower than the 16-byte form, 256 bytes and up faster). A ceiling is the faster of the
// two at every size. Each form is one function with both inlined, so that a call costs one
// indirect jump and no second call.
constexpr uint32_t WideFrom = 256;

// A form's loop over Bytes-byte loads: the 16-byte loop below WideFrom, where that is wider.
template <int Bytes>
__attribute__((always_inline)) inline uint64_t Wide(const void* Data, uint32_t Len) {
  const auto* p = static_cast<const uint8_t*>(Data);
  if constexpr (Bytes == 16)
    return read_limit_fold::Fold<16>(p, Len);
  else
    return Len < WideFrom ? read_limit_fold::Fold<16>(p, Len) : read_limit_fold::Fold<Bytes>(p, Len);
}

// Each form's width is one constant, which its loop, its name and the record's width all take:
// a form cannot run narrower loads under a wider name.
struct Avx512 {
  static constexpr int Bytes = 64;
  static constexpr const char* Extension = "AVX-512";
  __attribute__((target("avx512f"))) static uint64_t Loop(const void* Data, uint32_t Len) {
    return Wide<Bytes>(Data, Len);
  }
};
struct Avx2 {
  static constexpr int Bytes = 32;
  static constexpr const char* Extension = "AVX2";
  __attribute__((target("avx2"))) static uint64_t Loop(const void* Data, uint32_t Len) { return Wide<Bytes>(Data, Len); }
};
struct Sse2 {
  static constexpr int Bytes = 16;
  static constexpr const char* Extension = "SSE2";
  __attribute__((target("sse2"))) static uint64_t Loop(const void* Data, uint32_t Len) { return Wide<Bytes>(Data, Len); }
};

struct Form {
  Loop* loop;
  int bytes;           // of each load of its loop
  std::string name;    // without the reading in place up to 64 bytes, which differs by platform
  std::string width;   // of the vectors, for the record: "AVX-512, 512-bit"
};

template <class F>
Form FormOf() {
  const std::string loads = std::string(F::Extension) + " (" + std::to_string(F::Bytes) + "-byte loads) from ";
  const std::string name = F::Bytes == 16 ? loads + "65 bytes, aligned after one masked load"
                                          : loads + std::to_string(WideFrom) +
                                                " bytes, 16-byte loads from 65, both aligned after one masked load";
  return {F::Loop, F::Bytes, name, std::string(F::Extension) + ", " + std::to_string(8 * F::Bytes) + "-bit"};
}

// The widest form that the processor has, chosen once.
inline const Form& Choose() {
  static const Form chosen = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return FormOf<Avx512>();
    if (__builtin_cpu_supports("avx2")) return FormOf<Avx2>();
    return FormOf<Sse2>();
  }();
  return chosen;
}

// The form that read_limit_loop calls here: so that a test can hold the choice against the
// processor's flags and the form's name.
Loop* Chosen();

}  // namespace read_limit_x86
