// MetroHash64 (its one-shot form), seed 0.
#pragma once

#include <metrohash/metrohash64.h>

#include <tuple>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"
#include "suite/peers/packages.h"  // made from suite/peers/peers.tsv

namespace peers::metrohash {

// MetroHash's test vector (src/metrohash64.cpp in its source, as ImplementationVerified uses it):
// the 63 digits "0123...012" at seed 0 hash to the bytes 6B 75 3D AE 06 70 4B AD, written from
// the 64-bit value in the machine's order; read little-endian, the value below.
inline KnownAnswers Answers() {
  const std::string digits = "012345678901234567890123456789012345678901234567890123456789012";
  return {"MetroHash's test vector, MetroHash64 at seed 0",
          std::vector<uint8_t>(digits.begin(), digits.end()),
          {{0, 63, 0xAD4B7006AE3D756BULL}}};
}

inline constexpr std::tuple Rows{
    Peer{rows::Row{{nullptr, "MetroHash64", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "MetroHash64::Hash, seed 0 (its portable code; Debian has no CRC variant built)",
                    "MetroHash MetroHash64::Hash", HASHBENCH_PACKAGE_metrohash},
                   [](const uint8_t* Data, uint32_t Len) {
                     uint64_t hash;
                     MetroHash64::Hash(Data, Len, reinterpret_cast<uint8_t*>(&hash), 0);
                     return hash;
                   }},
         &Answers},
};

// MetroHash's header has no version: its file names it.
using HashFunction = void(const uint8_t*, uint64_t, uint8_t*, uint64_t);
inline constexpr Library Library{
    "metrohash_version", [] { return std::string(); },
    [] { return reinterpret_cast<const void*>(static_cast<HashFunction*>(&MetroHash64::Hash)); }};

}  // namespace peers::metrohash
