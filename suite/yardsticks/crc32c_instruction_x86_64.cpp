// SSE4.2's crc32, compiled for that extension in this function only: the build stays generic
// and the processor is asked at run time.
#include <nmmintrin.h>

#include <cstring>

#include "suite/yardsticks/crc32c_instruction.h"

// The suite asks while its rows are registered, among the static constructors, which may run
// before libgcc's own that fills in what __builtin_cpu_supports reads.
bool Crc32cInstructionAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.2");
}

__attribute__((target("sse4.2"))) uint32_t crc32c_instruction(uint32_t Crc, const void* Data, uint32_t Len) {
  if (Data == nullptr || Len == 0) return Crc;
  const auto* p = static_cast<const uint8_t*>(Data);
  uint64_t c = ~Crc;
  for (; Len >= 8; Len -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    c = _mm_crc32_u64(c, word);
  }
  uint32_t c32 = static_cast<uint32_t>(c);
  for (; Len != 0; --Len) c32 = _mm_crc32_u8(c32, *p++);
  return ~c32;
}
