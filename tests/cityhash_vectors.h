// The input generator of data/cityhash.tsv, for the CityHash tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The input generator of the tsv: xorshift64, the top byte of each new state.
inline std::vector<char> XorshiftBytes(uint64_t x, std::size_t count) {
  std::vector<char> data(count);
  for (auto& byte : data) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    byte = static_cast<char>(static_cast<uint8_t>(x >> 56));
  }
  return data;
}

constexpr uint64_t kVectorSeed = 0x9E3779B97F4A7C15ULL;
constexpr std::size_t kVectorBytes = 51216;  // 51200 plus room for offsets 0..15
