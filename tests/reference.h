// Independent reference values for the hashes of the report: the checksums of N zero bytes.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference {

inline uint32_t Crc32OfZeros(uint32_t n) {
  const std::vector<uint8_t> zeros(n, 0);
  return static_cast<uint32_t>(crc32(0, zeros.data(), n));
}

// A reflected CRC one bit at a time, started at and finished with all ones: nothing shared with
// the table-driven code under test.
inline uint32_t ReflectedCrcBitwise(uint32_t polynomial, const uint8_t* data, std::size_t n) {
  uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ polynomial : crc >> 1;
  }
  return ~crc;
}

// CRC-32 as zlib computes it, for checking zlib itself too.
inline uint32_t Crc32Bitwise(const uint8_t* data, std::size_t n) { return ReflectedCrcBitwise(0xEDB88320u, data, n); }

// CRC-32C (Castagnoli).
inline uint32_t Crc32cBitwise(const uint8_t* data, std::size_t n) { return ReflectedCrcBitwise(0x82F63B78u, data, n); }

inline uint32_t Crc32cOfZeros(uint32_t n) {
  const std::vector<uint8_t> zeros(n, 0);
  return Crc32cBitwise(zeros.data(), n);
}

}  // namespace reference
