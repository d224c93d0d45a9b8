// CityHash v1.1 (the non-CRC variants), written for hashbench so that no third-party build is needed.
// Results are the same on every host: input bytes are read as little-endian words.
#pragma once

#include <cstddef>
#include <cstdint>

// 32-bit hash of s[0..len).
uint32_t CityHash32(const char *s, size_t len);

// 64-bit hash of s[0..len).
uint64_t CityHash64(const char *s, size_t len);
