/* A stand-in for zlib's library whose crc32 misbehaves at one call: until then it is a right
 * CRC-32; at call STANDIN_AT_CALL (counted from 1) it does what STANDIN_DO says: "segv", "bus",
 * "ill" or "fpe" (a fault of that kind), "abrt" (abort), "trap" (a trap), "exit" (ends the
 * process with status 3), "wait" (creates the file STANDIN_MARKER, then waits for ever, for a
 * signal from outside), or one of the platform's own endings (tests/faulting_library.h). */
#include <stdlib.h>
#include <string.h>

#include "tests/faulting_library.h"

static unsigned long Crc32Byte(unsigned long crc) {
  for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
  return crc;
}

unsigned long crc32(unsigned long crc, const unsigned char* data, unsigned int len) {
  static long calls = 0;
  static long at = -1;
  if (at < 0) {
    const char* text = getenv("STANDIN_AT_CALL");
    at = text ? atol(text) : 0;
  }
  if (++calls == at) {
    const char* what = getenv("STANDIN_DO");
    Misbehave(what ? what : "", getenv("STANDIN_MARKER"));
  }
  static unsigned long table[256];
  if (table[1] == 0)
    for (unsigned long i = 0; i < 256; ++i) table[i] = Crc32Byte(i);
  crc = ~crc & 0xFFFFFFFFUL;
  for (unsigned int i = 0; i < len; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc & 0xFFFFFFFFUL;
}
