// x86-64: SSE4.2's crc32 over 8 bytes an instruction.
#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/crc32c_instruction_x86.h"

namespace {
__attribute__((target("sse4.2"), always_inline)) inline uint64_t Step(uint64_t Crc, uint64_t Word) {
  return _mm_crc32_u64(Crc, Word);
}
}  // namespace

bool Crc32cInstructionAvailable() { return crc32c_x86::Available(); }

__attribute__((target("sse4.2"))) uint32_t crc32c_instruction(uint32_t Crc, const void* Data, uint32_t Len) {
  return crc32c_x86::Stream<uint64_t, Step>(Crc, Data, Len);
}
