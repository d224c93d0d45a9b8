/* libcrc32.dll: ISA-L's portable gzip CRC-32 under zlib's signature. ISA-L takes a 64-bit
   length, which cdecl passes in two stack words: an alias with zlib's 32-bit length would leave
   the upper word as whatever the caller's stack held. */
#include <stdint.h>

#include "crc.h"

__declspec(dllexport) uint32_t crc32(uint32_t crc, const unsigned char* buf, uint32_t len) {
  return crc32_gzip_refl_base(crc, (uint8_t*)buf, len);
}
