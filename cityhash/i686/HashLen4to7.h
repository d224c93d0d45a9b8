// CityHash64's mix of 4 to 7 bytes in 32-bit x86 code: included by cityhash.cpp, after k2, in
// place of other/'s. Written as the algorithm writes it, GCC keeps each 64-bit value in a pair of
// the eight registers and spills them, zero high halves included, to the stack: 81 instructions,
// and 1.10 to 1.14 times abseil's time at 4 bytes side by side under Wine. Here every value is a
// pair of 32-bit words, what the three multiplies need and no more: 50 instructions, none of
// them a spill.
#pragma once

namespace hash4to7 {

struct Halves {
  uint32_t lo, hi;
};

// x * mul modulo 2^64, where mul's high half is k2's: for len <= 7, k2 + len * 2 carries nothing
// into it. One 32 x 32 -> 64-bit multiply and two 32-bit ones.
inline Halves MulByK2Len(Halves x, uint32_t mulLo) {
  constexpr uint32_t MulHi = static_cast<uint32_t>(k2 >> 32);
  const uint64_t p = uint64_t{x.lo} * mulLo;
  return {static_cast<uint32_t>(p), static_cast<uint32_t>(p >> 32) + x.lo * MulHi + x.hi * mulLo};
}

}  // namespace hash4to7

// HashLen16(len + (first << 3), last, k2 + len * 2), first and last the first and last 4 bytes:
// len + (first << 3) is (first << 3) | len, the high half first >> 29; last has no high half.
inline uint64_t HashLen4to7Mix(uint32_t first, uint32_t last, size_t len) {
  using hash4to7::MulByK2Len;
  const uint32_t n = static_cast<uint32_t>(len);
  const uint32_t mulLo = static_cast<uint32_t>(k2) + n * 2;
  hash4to7::Halves a = MulByK2Len({((first << 3) | n) ^ last, first >> 29}, mulLo);  // (u ^ v) * mul
  a.lo ^= a.hi >> 15;                                                                   // a ^= a >> 47
  hash4to7::Halves b = MulByK2Len({a.lo ^ last, a.hi}, mulLo);                         // (v ^ a) * mul
  b.lo ^= b.hi >> 15;                                                                   // b ^= b >> 47
  b = MulByK2Len(b, mulLo);                                                             // b *= mul
  return (uint64_t{b.hi} << 32) | b.lo;
}
