// 32-bit x86: SSE4.2's crc32 has no 8-byte form in 32-bit code, so 4 bytes an instruction, and the
// instruction's latency (3 cycles) bounds it at twice the cycles per byte of x86-64's.
#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/crc32c_instruction_x86.h"

namespace {
__attribute__((target("sse4.2"), always_inline)) inline uint32_t Step(uint32_t Crc, uint32_t Word) {
  return _mm_crc32_u32(Crc, Word);
}
}  // namespace

bool Crc32cInstructionAvailable() { return crc32c_x86::Available(); }

__attribute__((target("sse4.2"))) uint32_t crc32c_instruction(uint32_t Crc, const void* Data, uint32_t Len) {
  return crc32c_x86::Stream<uint32_t, Step>(Crc, Data, Len);
}
