// x86: a library's wide AVX code that returns without vzeroupper leaves the upper halves of the
// vector registers in use, and then every SSE instruction after it in the process runs slower
// (XXH3's SSE2 loop compiled in: three times, on an AMD EPYC with AVX-512), so that a routine's
// figures would depend on which ran before it. A row that calls such code clears them after each
// call, as a compiler does at the end of its own AVX code: one instruction, inside the figures.
#pragma once

namespace peers {

inline const bool HasAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();

inline void ClearUpperHalves() {
  if (HasAvx) asm volatile("vzeroupper");
}

}  // namespace peers
