// CRC32Calc for architectures without the hand-written form: the same loop in C++.
#include "checksums/CRC32.h"

extern "C" uint32_t CRC32Calc(const void* Data, uint32_t Len) {
  const auto* p = static_cast<const uint8_t*>(Data);
  uint32_t crc = 0xFFFFFFFF;
  for (uint32_t i = 0; i < Len; ++i) crc = CRC32Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
