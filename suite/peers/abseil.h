// abseil's CityHash, the peer of ours; checked against ours on every case of the suite.
#pragma once

#include <absl/base/config.h>
#include <absl/hash/internal/city.h>

#include <string>
#include <tuple>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"
#include "suite/peers/packages.h"  // made from suite/peers/peers.tsv and cmake/peers.cmake

namespace peers::abseil {

inline constexpr std::tuple Rows{
    rows::Row{{nullptr, "abseil_CityHash32", 0, rows::Family::Hash32, rows::Kind::Peer, rows::Reference::CityHash32,
               "abseil, CityHash32 (absl::hash_internal)",
               "abseil absl::hash_internal::CityHash32", HASHBENCH_PACKAGE_abseil},
              [](const uint8_t* Data, uint32_t Len) {
                return absl::hash_internal::CityHash32(rows::CityBytes(Data), Len);
              }},
    rows::Row{{nullptr, "abseil_CityHash64", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::CityHash64,
               "abseil, CityHash64 (absl::hash_internal)",
               "abseil absl::hash_internal::CityHash64", HASHBENCH_PACKAGE_abseil},
              [](const uint8_t* Data, uint32_t Len) {
                return absl::hash_internal::CityHash64(rows::CityBytes(Data), Len);
              }},
};

using City64 = uint64_t(const char*, size_t);
inline constexpr Library Library{
    "abseil_version",
    [] { return std::to_string(ABSL_LTS_RELEASE_VERSION) + "." + std::to_string(ABSL_LTS_RELEASE_PATCH_LEVEL); },
    [] { return reinterpret_cast<const void*>(static_cast<City64*>(&absl::hash_internal::CityHash64)); }};

}  // namespace peers::abseil
