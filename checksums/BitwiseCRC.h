// CRC-32 and CRC-32C one bit at a time: the slow, obvious definition, which shares nothing with
// the table-driven routines. The tests, the fuzz targets and the benchmark suite check against it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bitwise {

// A reflected CRC started at and finished with all ones: per bit, shift right, and xor the
// polynomial when a 1 falls out.
inline uint32_t ReflectedCrc(uint32_t Polynomial, const uint8_t* Data, std::size_t Len) {
  uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < Len; ++i) {
    crc ^= Data[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ Polynomial : crc >> 1;
  }
  return ~crc;
}

// CRC-32 as zlib computes it, so zlib is checked too.
inline uint32_t Crc32(const uint8_t* Data, std::size_t Len) { return ReflectedCrc(0xEDB88320u, Data, Len); }

// CRC-32C (Castagnoli).
inline uint32_t Crc32c(const uint8_t* Data, std::size_t Len) { return ReflectedCrc(0x82F63B78u, Data, Len); }

}  // namespace bitwise
