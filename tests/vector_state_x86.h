// x86: which of the vector registers' upper halves are in use, as the processor itself says.
#pragma once

#include <cpuid.h>

// Whether the processor says which state components are in use (XGETBV with ECX = 1).
inline bool CanTellStateInUse() {
  unsigned eax, ebx, ecx, edx;
  return __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & 1u << 2);
}

// Of the components in use, bit 2 the upper halves of ymm0 to ymm15, bit 6 those of zmm0 to zmm15.
inline unsigned UpperHalvesInUse() {
  unsigned low, high;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return low & (1u << 2 | 1u << 6);
}
