// SSE4.2's crc32 on x86, shared by x86-64's file and 32-bit x86's, which give the width of the
// instruction they have: 8 bytes on x86-64, 4 in 32-bit code. Each function is compiled for that
// extension alone: the build stays generic and the processor is asked at run time.
#pragma once

#include <nmmintrin.h>

#include <cstdint>
#include <cstring>

namespace crc32c_x86 {

// The suite asks while its rows are registered, among the static constructors, which may run
// before libgcc's own that fills in what __builtin_cpu_supports reads.
inline bool Available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.2");
}

// The standard CRC-32C of Len bytes at Data from Crc: one dependent stream of Step over Word-sized
// words, then the tail byte by byte.
template <class Word, Word (*Step)(Word, Word)>
__attribute__((target("sse4.2"), always_inline)) inline uint32_t Stream(uint32_t Crc, const void* Data, uint32_t Len) {
  if (Data == nullptr || Len == 0) return Crc;
  const auto* p = static_cast<const uint8_t*>(Data);
  Word c = ~Crc;
  for (; Len >= sizeof(Word); Len -= sizeof(Word), p += sizeof(Word)) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    c = Step(c, word);
  }
  uint32_t c32 = static_cast<uint32_t>(c);
  for (; Len != 0; --Len) c32 = _mm_crc32_u8(c32, *p++);
  return ~c32;
}

}  // namespace crc32c_x86
