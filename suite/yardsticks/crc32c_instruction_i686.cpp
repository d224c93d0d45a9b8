// SSE4.2's crc32 in 32-bit code, which has no 8-byte form: 4 bytes an instruction, so the
// instruction's latency (3 cycles) bounds it at twice the cycles per byte of x86-64's. Compiled
// for that extension in this function only: the build stays generic and the processor is asked
// at run time.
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
  uint32_t c = ~Crc;
  for (; Len >= 4; Len -= 4, p += 4) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    c = _mm_crc32_u32(c, word);
  }
  for (; Len != 0; --Len) c = _mm_crc32_u8(c, *p++);
  return ~c;
}
