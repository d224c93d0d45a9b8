// x86-64: the loop in three versions, for AVX-512, AVX2 and the baseline's SSE2, each over its
// own registers' width; the widest that the processor has is chosen once, by the loader, as
// GCC's target_clones does (an ifunc). Not target_clones itself: its versions share one body,
// so one vector width, and GCC keeps a vector wider than the target's registers in memory.
// Not GCC's C++ multiversioning either: calls from other files would go to the default version.
// The build itself stays generic.
#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_fold.h"

namespace {

using Fold = uint64_t(const void*, uint32_t);

__attribute__((target("avx512f"))) uint64_t Fold512(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<64>(static_cast<const uint8_t*>(Data), Len);
}
__attribute__((target("avx2"))) uint64_t Fold256(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<32>(static_cast<const uint8_t*>(Data), Len);
}
uint64_t Fold128(const void* Data, uint32_t Len) {
  return read_limit_fold::Fold<16>(static_cast<const uint8_t*>(Data), Len);
}

// The wide forms' set-up and vzeroupper cost about a nanosecond a call, which below 256 bytes
// is more than their wider loads save (measured on an AMD EPYC with AVX2: 1 to 64 bytes 0.5 to
// 1.5 ns slower than the 16-byte form, 256 bytes and up faster). A ceiling is the faster of the
// two at every size.
constexpr uint32_t WideFrom = 256;
template <Fold* Wide>
uint64_t NarrowThenWide(const void* Data, uint32_t Len) {
  return Len < WideFrom ? Fold128(Data, Len) : Wide(Data, Len);
}

struct Form {
  Fold* fold;
  const char* name;
  const char* width;
};

// Runs in the loader's resolver too, before any constructor, so before the sanitizers' run-time
// is ready: uninstrumented, and it asks the processor itself.
__attribute__((no_sanitize("address", "undefined"))) Form Choose() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return {NarrowThenWide<Fold512>, "AVX-512 (64-byte loads) from 256 bytes, SSE2 (16-byte loads) from 65, in place with 8-byte and smaller loads up to 64", "AVX-512, 512-bit"};
  if (__builtin_cpu_supports("avx2")) return {NarrowThenWide<Fold256>, "AVX2 (32-byte loads) from 256 bytes, SSE2 (16-byte loads) from 65, in place with 8-byte and smaller loads up to 64", "AVX2, 256-bit"};
  return {Fold128, "SSE2 (16-byte loads) from 65 bytes, in place with 8-byte and smaller loads up to 64", "SSE2, 128-bit"};
}

}  // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) Fold* hashbench_resolve_read_limit() { return Choose().fold; }

uint64_t read_limit_loop(const void* Data, uint32_t Len) __attribute__((ifunc("hashbench_resolve_read_limit")));

const char* ReadLimitForm() { return Choose().name; }
const char* VectorWidth() { return Choose().width; }
