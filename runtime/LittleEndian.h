// Loads of little-endian words from any address. CRC-32C's slicing and CityHash are defined over
// little-endian words, so their results are the same on every host; a big-endian one swaps the
// bytes after the load.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr bool HostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// memcpy: any alignment and no aliasing trouble; the compiler makes it a single load.
inline uint32_t LoadLE32(const void* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return HostIsBigEndian ? __builtin_bswap32(w) : w;
}

inline uint64_t LoadLE64(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return HostIsBigEndian ? __builtin_bswap64(w) : w;
}
