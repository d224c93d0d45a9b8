// CityHash64's mix of 4 to 7 bytes, as the algorithm writes it: included by cityhash.cpp, after
// HashLen16 and k2, where the processor has 64-bit words (32-bit x86 has its own, in i686/).
#pragma once

// HashLen16(len + (first << 3), last, k2 + len * 2), first and last the first and last 4 bytes.
inline uint64_t HashLen4to7Mix(uint32_t first, uint32_t last, size_t len) {
  return HashLen16(len + (uint64_t{first} << 3), last, k2 + len * 2);
}
