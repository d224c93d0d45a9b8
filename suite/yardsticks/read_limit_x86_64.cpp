// x86-64: the loop in three versions, for AVX-512, AVX2 and the baseline's SSE2, each over its
// own registers' width; the widest that the processor has is chosen once, before main. Not
// target_clones: its versions share one body, so one vector width, and GCC keeps a vector wider
// than the target's registers in memory. Not GCC's C++ multiversioning either: calls from other
// files would go to the default version. Not an ifunc: its call goes through the PLT, a call and
// then a jump, which at a few hundred bytes costs the ceiling a few per cent. The build itself
// stays generic.
#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_fold.h"
#include "suite/yardsticks/read_limit_x86_64.h"

// The wide forms' set-up and vzeroupper cost about a nanosecond a call, which below 256 bytes
// is more than their wider loads save (measured on an AMD EPYC with AVX2: 1 to 64 bytes 0.5 to
// 1.5 ns slower than the 16-byte form, 256 bytes and up faster). A ceiling is the faster of the
// two at every size. Each form is one function with both inlined, so that a call costs one
// indirect jump and no second call.
constexpr uint32_t WideFrom = 256;

namespace read_limit_x86_64 {

__attribute__((target("avx512f"))) uint64_t Avx512(const void* Data, uint32_t Len) {
  const auto* p = static_cast<const uint8_t*>(Data);
  return Len < WideFrom ? read_limit_fold::Fold<16>(p, Len) : read_limit_fold::Fold<64>(p, Len);
}
__attribute__((target("avx2"))) uint64_t Avx2(const void* Data, uint32_t Len) {
  const auto* p = static_cast<const uint8_t*>(Data);
  return Len < WideFrom ? read_limit_fold::Fold<16>(p, Len) : read_limit_fold::Fold<32>(p, Len);
}
uint64_t Sse2(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<16>(static_cast<const uint8_t*>(Data), Len);
}

}  // namespace read_limit_x86_64

namespace {

using read_limit_x86_64::Loop;

struct Form {
  Loop* loop;
  const char* name;
  const char* width;
};

Form Choose() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return {read_limit_x86_64::Avx512, "AVX-512 (64-byte loads) from 256 bytes, 16-byte loads from 65, both aligned after one masked load; in place with 8-byte and smaller loads up to 64", "AVX-512, 512-bit"};
  if (__builtin_cpu_supports("avx2")) return {read_limit_x86_64::Avx2, "AVX2 (32-byte loads) from 256 bytes, 16-byte loads from 65, both aligned after one masked load; in place with 8-byte and smaller loads up to 64", "AVX2, 256-bit"};
  return {read_limit_x86_64::Sse2, "SSE2 (16-byte loads) from 65 bytes, aligned after one masked load; in place with 8-byte and smaller loads up to 64", "SSE2, 128-bit"};
}

}  // namespace

uint64_t (*const read_limit_loop)(const void* Data, uint32_t Len) = Choose().loop;

const char* ReadLimitForm() { return Choose().name; }
const char* VectorWidth() { return Choose().width; }

read_limit_x86_64::Loop* read_limit_x86_64::Chosen() { return read_limit_loop; }
