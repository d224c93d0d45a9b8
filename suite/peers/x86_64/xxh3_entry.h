// x86: XXH3 through xxHash's dispatcher, which picks its scalar, SSE2, AVX2 or AVX-512 code for
// the processor at run time (the plain XXH3_64bits is built for SSE2). Debian's build of its wide
// code returns with the upper halves of the vector registers in use (upper_halves.h).
#pragma once

#define XXH_DISPATCH_DISABLE_REPLACE  // the dispatcher's entry by its own name; XXH3_64bits stays the plain one
#include <xxh_x86dispatch.h>

#include <cstddef>
#include <cstdint>

#include "upper_halves.h"

namespace peers::xxhash {

inline uint64_t Xxh3Entry(const void* Data, std::size_t Len) {
  const uint64_t hash = XXH3_64bits_dispatch(Data, Len);
  ClearUpperHalves();
  return hash;
}

inline constexpr const char* Xxh3About =
    "xxHash XXH3_64bits, seed 0, through xxHash's x86 dispatcher (its SSE2, AVX2 or AVX-512 code, chosen at run "
    "time), the vector registers' upper halves cleared after it";

}  // namespace peers::xxhash
