// The independent reference of every row: code that shares nothing with the routine it checks.
// For the tests, the fuzz targets and the benchmark suite; the program itself never needs it.
#pragma once

#include <absl/hash/internal/city.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/Rows.h"
#include "checksums/BitwiseCRC.h"
#include "cityhash/cityhash.h"

namespace rows {

// The read limit's value, one byte at a time: the xor of the bytes, each shifted to its place in
// its little-endian 64-bit word.
inline uint64_t ReadFoldBytewise(const uint8_t* Data, std::size_t Len) {
  uint64_t fold = 0;
  for (std::size_t i = 0; i < Len; ++i) fold ^= static_cast<uint64_t>(Data[i]) << (8 * (i % 8));
  return fold;
}

inline uint64_t ReferenceHash(Reference Which, const uint8_t* Data, std::size_t Len) {
  const char* s = reinterpret_cast<const char*>(Data);
  switch (Which) {
    case Reference::Crc32Bitwise: return bitwise::Crc32(Data, Len);
    case Reference::Crc32cBitwise: return bitwise::Crc32c(Data, Len);
    case Reference::AbseilCityHash32: return absl::hash_internal::CityHash32(s, Len);
    case Reference::AbseilCityHash64: return absl::hash_internal::CityHash64(s, Len);
    case Reference::CityHash32: return ::CityHash32(s, Len);
    case Reference::CityHash64: return ::CityHash64(s, Len);
    case Reference::ReadFoldBytewise: return ReadFoldBytewise(Data, Len);
    case Reference::KnownAnswers: break;  // nothing to compute: see HasReference
  }
  return 0;
}

// The hash of Len zero bytes, which is what every row of the program's report shows.
inline uint64_t ReferenceHashOfZeros(Reference Which, std::size_t Len) {
  const std::vector<uint8_t> zeros(Len, 0);
  return ReferenceHash(Which, zeros.data(), Len);
}

inline const char* ReferenceName(Reference Which) {
  switch (Which) {
    case Reference::Crc32Bitwise: return "CRC-32 bit by bit";
    case Reference::Crc32cBitwise: return "CRC-32C bit by bit";
    case Reference::AbseilCityHash32: return "abseil's CityHash32";
    case Reference::AbseilCityHash64: return "abseil's CityHash64";
    case Reference::CityHash32: return "our CityHash32";
    case Reference::CityHash64: return "our CityHash64";
    case Reference::ReadFoldBytewise: return "the read limit's fold byte by byte";
    case Reference::KnownAnswers: return "its project's known answers";
  }
  return "";
}

}  // namespace rows
