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

// Up to 16 bytes with loads that may overlap instead of loops, so that a short buffer costs no
// more than any routine must pay to read it: a byte that two loads cover lands at the same
// place in each, and OR keeps it once. The shortest come first, 1 byte first of all: there a call
// takes three or four cycles, and each branch taken on the way costs the front end one of them.
__attribute__((always_inline)) inline uint64_t UpTo16(const uint8_t* p, uint32_t len) {
  if (len < 4) {
    // Laid out to fall through: GCC would jump to it, the one branch taken too many at 1 byte.
    if (__builtin_expect(len == 1, 1)) return p[0];
    if (len == 0) return 0;
    // The first, the middle and the last byte: two of them the same byte at 2.
    const uint32_t mid = len >> 1, last = len - 1;
    return p[0] | static_cast<uint64_t>(p[mid]) << (8 * mid) | static_cast<uint64_t>(p[last]) << (8 * last);
  }
  if (len <= 8) return LoadLE32(p) | static_cast<uint64_t>(LoadLE32(p + len - 4)) << (8 * (len - 4));
  // Two words, the second the last 8 bytes shifted down to start at byte 8 (0 to 56 bits).
  return LoadLE64(p) ^ LoadLE64(p + len - 8) >> (8 * (16 - len));
}

// Up to 64 bytes: 16-byte steps of two words, then the last 16 or fewer.
__attribute__((always_inline)) inline uint64_t UpTo64(const uint8_t* p, uint32_t len) {
  if (len <= 16) return UpTo16(p, len);
  uint64_t word = 0;
  for (; len > 16; len -= 16, p += 16) word ^= LoadLE64(p) ^ LoadLE64(p + 8);
  return word ^ UpTo16(p, len);
}

// The xor of a vector's lanes, as a little-endian word of the bytes it was loaded from.
template <class V, int Bytes>
__attribute__((always_inline)) inline uint64_t Lanes(V v) {
  uint64_t word = 0;
  for (int lane = 0; lane < Bytes / 8; ++lane) word ^= v[lane];
  return HostIsBigEndian ? __builtin_bswap64(word) : word;
}

// A word whose byte i belongs at byte (i + shift) % 8.
inline uint64_t RotateBytes(uint64_t word, uint32_t shift) {
  const uint32_t bits = 8 * (shift % 8);
  return word << bits | word >> ((64 - bits) % 64);
}

// 0xFF in the first 64 bytes, 0 in the rest: the 64 bytes from 64 - n keep the first n bytes of
// a load.
alignas(64) inline constexpr uint8_t FirstBytesMask[128] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// More than Bytes bytes. A load that straddles two cache lines costs two, and at a misaligned
// start every wide load would: so the bytes up to the first Bytes-aligned address come from one
// unaligned load with the rest masked off, and every load after it is aligned. The aligned part's
// words start Head bytes into the buffer, so its fold is turned by Head bytes to match.
// Four accumulators, so that the xors form four independent chains and the loads, not the
// xors' latency, bound the loop; then single blocks, words and bytes. Block must be a width the
// caller's target has registers for: GCC keeps a wider one in memory.
template <int Bytes>
__attribute__((always_inline)) inline uint64_t Fold(const uint8_t* p, uint32_t len) {
  if (len <= 64) return UpTo64(p, len);
  using V = typename Block<Bytes>::Type;
  const uint32_t head = static_cast<uint32_t>(-reinterpret_cast<std::uintptr_t>(p) % Bytes);
  uint64_t head_word = 0;
  if (head != 0) {
    V first, keep;
    std::memcpy(&first, p, Bytes);
    std::memcpy(&keep, FirstBytesMask + 64 - head, Bytes);
    head_word = Lanes<V, Bytes>(first & keep);
  }
  const uint8_t* a = static_cast<const uint8_t*>(__builtin_assume_aligned(p + head, Bytes));
  len -= head;
  V a0{}, a1{}, a2{}, a3{};
  for (; len >= 4 * Bytes; len -= 4 * Bytes, a += 4 * Bytes) {
    V b0, b1, b2, b3;
    std::memcpy(&b0, a, Bytes);
    std::memcpy(&b1, a + Bytes, Bytes);
    std::memcpy(&b2, a + 2 * Bytes, Bytes);
    std::memcpy(&b3, a + 3 * Bytes, Bytes);
    a0 ^= b0;
    a1 ^= b1;
    a2 ^= b2;
    a3 ^= b3;
  }
  for (; len >= Bytes; len -= Bytes, a += Bytes) {
    V b;
    std::memcpy(&b, a, Bytes);
    a0 ^= b;
  }
  uint64_t word = Lanes<V, Bytes>(a0 ^ a1 ^ a2 ^ a3);
  // The last 0 to Bytes - 1 bytes; none, at an aligned start of a whole number of blocks, without
  // a branch taken (each costs the front end a cycle).
  if (__builtin_expect(len != 0, 0)) word ^= UpTo64(a, len);
  return head_word ^ RotateBytes(word, head);
}

}  // namespace read_limit_fold
