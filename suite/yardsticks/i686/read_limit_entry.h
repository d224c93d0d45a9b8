// How the read limit's inlined part begins in 32-bit x86 code: one byte tested for first and
// alone. There the other short paths' 64-bit shifts take so many of the eight registers that
// GCC keeps the caller's loop counter in memory, and at 1 byte the ceiling would pay a store
// and a load a call more than the byte-wise loops set against it (measured side by side under
// Wine, pascal over the read limit at 1 B: 1.05 without it, 1.8 to 2.4 with it).
#pragma once

namespace read_limit_entry {
inline constexpr bool OneByteFirst = true;
}
