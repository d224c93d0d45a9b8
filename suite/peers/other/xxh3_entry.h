// Elsewhere xxHash has no dispatcher: XXH3 as Debian built it (NEON on arm64, scalar code on s390x).
#pragma once

#include <xxhash.h>

#include <cstddef>
#include <cstdint>

namespace peers::xxhash {

inline uint64_t Xxh3Entry(const void* Data, std::size_t Len) { return XXH3_64bits(Data, Len); }

inline constexpr const char* Xxh3About =
    "xxHash XXH3_64bits, seed 0, as Debian built it for the processor (NEON on arm64, scalar code elsewhere)";

}  // namespace peers::xxhash
