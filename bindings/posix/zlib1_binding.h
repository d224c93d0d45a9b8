// "zlib1.dll" and "libzlib1.dll": zlib's own crc32, and libdeflate's implementation of the same
// interface.
#pragma once

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>

namespace zlib1 {

inline constexpr const char* About = "zlib, crc32";
// What a reader calls, and the Debian package that has it.
inline constexpr const char* Call = "zlib crc32";
inline constexpr const char* Package = "zlib1g-dev";

inline uint32_t crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len) {
  return static_cast<uint32_t>(::crc32(Crc, Data, Len));
}

}  // namespace zlib1

namespace libzlib1 {

inline constexpr const char* About = "libdeflate, libdeflate_crc32";
inline constexpr const char* Call = "libdeflate libdeflate_crc32";
inline constexpr const char* Package = "libdeflate-dev";

inline uint32_t crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len) {
  return libdeflate_crc32(Crc, Data, Len);
}

}  // namespace libzlib1
