// xxHash: XXH32, XXH64 and XXH3_64bits from its library, all at seed 0; and XXH3_64bits compiled
// into its caller from xxHash's header, as many programs use it.
#pragma once

#include <xxh3_entry.h>  // Xxh3Entry, XXH3 in the platform's best form (chosen by CMake)
#include <xxhash.h>

#include <string>
#include <tuple>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"
#include "suite/peers/packages.h"  // made from suite/peers/peers.tsv

namespace peers::xxhash {

// xxHash's sanity check (cli/xsum_sanity_check.c in its source): its pseudo-random buffer of
// 2367 bytes, and the values it expects at seed 0 for the first Length bytes.
inline std::vector<uint8_t> SanityBuffer() {
  std::vector<uint8_t> buffer(2367);
  uint64_t generator = 2654435761U;  // PRIME32
  for (uint8_t& byte : buffer) {
    byte = static_cast<uint8_t>(generator >> 56);
    generator *= 11400714785074694797ULL;  // PRIME64
  }
  return buffer;
}

inline KnownAnswers Xxh32Answers() {
  return {"xxHash's sanity check, XXH32",
          SanityBuffer(),
          {{0, 0, 0x02CC5D05U}, {0, 1, 0xCF65B03EU}, {0, 14, 0x1208E7E2U}, {0, 222, 0x5BD11DBDU}}};
}

inline KnownAnswers Xxh64Answers() {
  return {"xxHash's sanity check, XXH64",
          SanityBuffer(),
          {{0, 0, 0xEF46DB3751D8E999ULL},
           {0, 1, 0xE934A84ADB052768ULL},
           {0, 4, 0x9136A0DCA57457EEULL},
           {0, 14, 0x8282DCC4994E35C8ULL},
           {0, 222, 0xB641AE8CB691C174ULL}}};
}

// XXH3 has a code path for each range of lengths; the sanity check covers each.
inline KnownAnswers Xxh3Answers() {
  return {"xxHash's sanity check, XXH3_64bits",
          SanityBuffer(),
          {{0, 0, 0x2D06800538D394C2ULL},     // empty
           {0, 1, 0xC44BDFF4074EECDBULL},     // 1 to 3
           {0, 6, 0x27B56A84CD2D7325ULL},     // 4 to 8
           {0, 12, 0xA713DAF0DFBB77E7ULL},    // 9 to 16
           {0, 24, 0xA3FE70BF9D3510EBULL},    // 17 to 32
           {0, 48, 0x397DA259ECBA1F11ULL},    // 33 to 64
           {0, 80, 0xBCDEFBBB2C47C90AULL},    // 65 to 96
           {0, 195, 0xCD94217EE362EC3AULL},   // 129 to 240
           {0, 403, 0xCDEB804D65C6DEA4ULL},   // one block, the last stripe overlapping
           {0, 512, 0x617E49599013CB6BULL},   // one block, ending at a stripe
           {0, 2048, 0xDD59E2C3A5F038E0ULL},  // two blocks, ending at a block
           {0, 2240, 0x6E73A90539CF2948ULL},  // three blocks, ending at a stripe
           {0, 2367, 0xCB37AEB9E5D361EDULL}}};  // three blocks, the last stripe overlapping
}

// The library's entry points, named before xxHash's header is compiled in below: from there on,
// its macros give XXH32, XXH3_64bits and the rest the names of the code compiled in.
inline uint32_t Xxh32(const uint8_t* Data, uint32_t Len) { return static_cast<uint32_t>(XXH32(Data, Len, 0)); }
inline uint64_t Xxh64(const uint8_t* Data, uint32_t Len) { return static_cast<uint64_t>(XXH64(Data, Len, 0)); }
inline uint64_t Xxh3(const uint8_t* Data, uint32_t Len) { return Xxh3Entry(Data, Len); }
inline unsigned LoadedVersion() { return XXH_versionNumber(); }
inline const void* LoadedFunction() { return reinterpret_cast<const void*>(&XXH_versionNumber); }

}  // namespace peers::xxhash

// Every function of xxHash static and inline, under the prefix XXH_INLINE_, for this build's
// target: at a few bytes a call through the library, and its dispatcher, costs more than the hash.
#define XXH_INLINE_ALL
#include <xxhash.h>
#undef XXH_INLINE_ALL

namespace peers::xxhash {

inline uint64_t Xxh3Inline(const uint8_t* Data, uint32_t Len) {
  return static_cast<uint64_t>(XXH_INLINE_XXH3_64bits(Data, Len));
}

inline constexpr std::tuple Rows{
    Peer{rows::Row{{nullptr, "XXH32", 0, rows::Family::Hash32, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "xxHash XXH32, seed 0", "xxHash XXH32", HASHBENCH_PACKAGE_xxhash},
                   [](const uint8_t* Data, uint32_t Len) { return Xxh32(Data, Len); }},
         &Xxh32Answers},
    Peer{rows::Row{{nullptr, "XXH64", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "xxHash XXH64, seed 0", "xxHash XXH64", HASHBENCH_PACKAGE_xxhash},
                   [](const uint8_t* Data, uint32_t Len) { return Xxh64(Data, Len); }},
         &Xxh64Answers},
    Peer{rows::Row{{nullptr, "XXH3_64bits", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    Xxh3About, "xxHash XXH3_64bits", HASHBENCH_PACKAGE_xxhash},
                   [](const uint8_t* Data, uint32_t Len) { return Xxh3(Data, Len); }},
         &Xxh3Answers},
    Peer{rows::Row{{nullptr, "XXH3_64bits_inline", 0, rows::Family::Hash64, rows::Kind::Peer,
                    rows::Reference::KnownAnswers,
                    "xxHash XXH3_64bits, seed 0, compiled into the suite from xxHash's header (XXH_INLINE_ALL) for "
                    "this build's target, with no call into the library",
                    "xxHash XXH3_64bits with XXH_INLINE_ALL", HASHBENCH_PACKAGE_xxhash},
                   [](const uint8_t* Data, uint32_t Len) { return Xxh3Inline(Data, Len); }},
         &Xxh3Answers},
};

// The version of the code loaded, not only of the header.
inline constexpr Library Library{
    "xxhash_version",
    [] {
      const unsigned v = LoadedVersion();
      return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." + std::to_string(v % 100);
    },
    &LoadedFunction};

}  // namespace peers::xxhash
