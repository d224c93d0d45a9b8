// ARMv8's CRC32C instructions, compiled for the CRC extension in this function only: the build
// stays generic and the kernel says at run time whether the processor has them.
#include <arm_acle.h>
#include <asm/hwcap.h>
#include <sys/auxv.h>

#include <cstring>

#include "suite/yardsticks/crc32c_instruction.h"

bool Crc32cInstructionAvailable() { return (getauxval(AT_HWCAP) & HWCAP_CRC32) != 0; }

__attribute__((target("+crc"))) uint32_t crc32c_instruction(uint32_t Crc, const void* Data, uint32_t Len) {
  if (Data == nullptr || Len == 0) return Crc;
  const auto* p = static_cast<const uint8_t*>(Data);
  uint32_t c = ~Crc;
  // crc32cx takes its 8 bytes as a little-endian word, which is what the load gives here.
  for (; Len >= 8; Len -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    c = __crc32cd(c, word);
  }
  for (; Len != 0; --Len) c = __crc32cb(c, *p++);
  return ~c;
}
