// Elsewhere xxHash has no dispatcher: XXH3 as Debian built it (NEON on arm64, scalar code on s390x).
#pragma once

#include <xxhash.h>

namespace peers::xxhash {
inline constexpr const char* Xxh3About =
    "xxHash XXH3_64bits, seed 0, as Debian built it for the processor (NEON on arm64, scalar code elsewhere)";
}
