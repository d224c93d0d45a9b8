// MurmurHash3 (libmurmurhash's build of it): x86_32, and the low 64 bits of x64_128.
#pragma once

#include <murmurhash.h>

#include <tuple>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"
#include "suite/peers/packages.h"  // made from suite/peers/peers.tsv

namespace peers::murmurhash {

// The seeded forms, for SMHasher's check; the rows are these at seed 0.
inline uint32_t X86_32(const uint8_t* Data, uint32_t Len, uint32_t Seed) {
  uint32_t out[1];
  lmmh_x86_32(Data, Len, Seed, out);
  return out[0];
}
inline void X64_128(const uint8_t* Data, uint32_t Len, uint32_t Seed, uint64_t out[2]) {
  lmmh_x64_128(Data, Len, Seed, out);
}

// SMHasher's verification (VerificationTest in its source, with MurmurHash3's published values):
// the hashes of the keys 0, {0}, {0, 1}, ... {0 .. 254} with seeds 256 down to 1, one after
// another in little-endian bytes, are hashed at seed 0; the first four bytes of that hash, read
// little-endian, are 0xB0F57EE3 for x86_32 and 0x6384BA69 for x64_128. The last step is the
// row's own routine.
template <int HashBytes, class Seeded>
std::vector<uint8_t> VerificationHashes(Seeded seeded) {
  std::vector<uint8_t> key(256), hashes(256 * HashBytes);
  for (int i = 0; i < 256; ++i) {
    key[i] = static_cast<uint8_t>(i);
    uint64_t words[2] = {0, 0};
    seeded(key.data(), static_cast<uint32_t>(i), static_cast<uint32_t>(256 - i), words);
    for (int b = 0; b < HashBytes; ++b) hashes[i * HashBytes + b] = static_cast<uint8_t>(words[b / 8] >> (8 * (b % 8)));
  }
  return hashes;
}

inline KnownAnswers X86_32Answers() {
  return {"SMHasher's verification of MurmurHash3_x86_32",
          VerificationHashes<4>([](const uint8_t* d, uint32_t n, uint32_t seed, uint64_t* words) { words[0] = X86_32(d, n, seed); }),
          {{0, 256 * 4, 0xB0F57EE3}},
          0xFFFFFFFF};
}

inline KnownAnswers X64_128Answers() {
  return {"SMHasher's verification of MurmurHash3_x64_128",
          VerificationHashes<16>(X64_128),
          {{0, 256 * 16, 0x6384BA69}},
          0xFFFFFFFF};
}

inline constexpr std::tuple Rows{
    Peer{rows::Row{{nullptr, "MurmurHash3_x86_32", 0, rows::Family::Hash32, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "MurmurHash3_x86_32, seed 0 (libmurmurhash's lmmh_x86_32)",
                    "libmurmurhash lmmh_x86_32", HASHBENCH_PACKAGE_murmurhash},
                   [](const uint8_t* Data, uint32_t Len) { return X86_32(Data, Len, 0); }},
         &X86_32Answers},
    Peer{rows::Row{{nullptr, "MurmurHash3_x64_128", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "MurmurHash3_x64_128, seed 0, its low 64 bits (libmurmurhash's lmmh_x64_128)",
                    "libmurmurhash lmmh_x64_128", HASHBENCH_PACKAGE_murmurhash},
                   [](const uint8_t* Data, uint32_t Len) {
                     uint64_t out[2];
                     X64_128(Data, Len, 0, out);
                     return out[0];
                   }},
         &X64_128Answers},
};

// libmurmurhash's header has no version: its file names it.
inline constexpr Library Library{"murmurhash_version", [] { return std::string(); },
                                 [] { return reinterpret_cast<const void*>(&lmmh_x86_32); }};

}  // namespace peers::murmurhash
