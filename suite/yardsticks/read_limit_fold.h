// The read limit's loop, shared by the platforms' files, each of which instantiates it for its
// widest vectors.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/LittleEndian.h"

namespace read_limit_fold {

// A vector of Bytes bytes as 64-bit lanes: lane k of a load holds the bytes 8k to 8k + 7 of its
// block, so the xor of the lanes is the xor of the words.
// (GCC drops vector_size from an alias template, so one typedef per width.)
template <int Bytes>
struct Block;
template <>
struct Block<16> { typedef uint64_t Type __attribute__((vector_size(16))); };
template <>
struct Block<32> { typedef uint64_t Type __attribute__((vector_size(32))); };
template <>
struct Block<64> { typedef uint64_t Type __attribute__((vector_size(64))); };

// Four accumulators, so that the xors form four independent chains and the loads, not the
// xors' latency, bound the loop; then single blocks, words and bytes. Block must be a width the
// caller's target has registers for: GCC keeps a wider one in memory.
// The last 0 to 8 bytes as one zero-padded word, with two loads that may overlap instead of a
// loop, so that a short buffer costs no more than any routine must pay to read it: a byte that
// both loads cover lands at the same place in each, and OR keeps it once.
__attribute__((always_inline)) inline uint64_t ShortWord(const uint8_t* p, uint32_t len) {
  if (len >= 4) return LoadLE32(p) | static_cast<uint64_t>(LoadLE32(p + len - 4)) << (8 * (len - 4));
  if (len == 0) return 0;
  // 1 byte is one load; 2 and 3 the first byte and the last two.
  if (len == 1) return p[0];
  return p[0] | (p[len - 2] | static_cast<uint64_t>(p[len - 1]) << 8) << (8 * (len - 2));
}

// Up to 16 bytes without the vectors: two words, the second the last 8 bytes shifted down to
// start at byte 8 (a shift of 0 to 56 bits).
__attribute__((always_inline)) inline uint64_t UpTo16(const uint8_t* p, uint32_t len) {
  if (len <= 8) return ShortWord(p, len);
  return LoadLE64(p) ^ LoadLE64(p + len - 8) >> (8 * (16 - len));
}

// Up to 64 bytes in 16-byte steps of two words, then the last 16 or fewer.
__attribute__((always_inline)) inline uint64_t UpTo64(const uint8_t* p, uint32_t len) {
  uint64_t word = 0;
  for (; len > 16; len -= 16, p += 16) word ^= LoadLE64(p) ^ LoadLE64(p + 8);
  return word ^ UpTo16(p, len);
}

template <int Bytes>
__attribute__((always_inline)) inline uint64_t Fold(const uint8_t* p, uint32_t len) {
  if (len <= 16) return UpTo16(p, len);
  using V = typename Block<Bytes>::Type;
  V a0{}, a1{}, a2{}, a3{};
  for (; len >= 4 * Bytes; len -= 4 * Bytes, p += 4 * Bytes) {
    V b0, b1, b2, b3;
    std::memcpy(&b0, p, Bytes);
    std::memcpy(&b1, p + Bytes, Bytes);
    std::memcpy(&b2, p + 2 * Bytes, Bytes);
    std::memcpy(&b3, p + 3 * Bytes, Bytes);
    a0 ^= b0;
    a1 ^= b1;
    a2 ^= b2;
    a3 ^= b3;
  }
  for (; len >= Bytes; len -= Bytes, p += Bytes) {
    V b;
    std::memcpy(&b, p, Bytes);
    a0 ^= b;
  }
  a0 ^= a1 ^ a2 ^ a3;
  uint64_t word = 0;
  for (int lane = 0; lane < Bytes / 8; ++lane) word ^= a0[lane];
  // The native words' xor, in little-endian order.
  if (HostIsBigEndian) word = __builtin_bswap64(word);
  for (; len >= 8; len -= 8, p += 8) word ^= LoadLE64(p);
  return word ^ ShortWord(p, len);
}

}  // namespace read_limit_fold
