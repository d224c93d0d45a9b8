// x86: XXH3 through xxHash's dispatcher, which picks its scalar, SSE2, AVX2 or AVX-512 code for
// the processor at run time (the plain XXH3_64bits is built for SSE2).
#pragma once

#include <xxh_x86dispatch.h>  // makes XXH3_64bits the dispatcher's

namespace peers::xxhash {
inline constexpr const char* Xxh3About =
    "xxHash XXH3_64bits, seed 0, through xxHash's x86 dispatcher (its SSE2, AVX2 or AVX-512 code, chosen at run time)";
}
