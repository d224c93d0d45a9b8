// "libcrc32.dll": the zlib-interface CRC-32 of Intel's ISA-L (its gzip CRC, bit-reflected like
// zlib's: started at 0, chained by passing the running value back in).
#pragma once

#include <isa-l/crc.h>

#include <cstdint>

namespace libcrc32 {

inline constexpr const char* About = "Intel ISA-L, crc32_gzip_refl";
// What a reader calls, and the Debian package that has it.
inline constexpr const char* Call = "Intel ISA-L crc32_gzip_refl";
inline constexpr const char* Package = "libisal-dev";

inline uint32_t crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len) {
  return crc32_gzip_refl(Crc, Data, Len);
}

}  // namespace libcrc32
