// How the read limit's inlined part begins where registers are plenty: with the length's range,
// the shortest first (read_limit_fold.h), which puts no extra branch before 2 to 64 bytes.
#pragma once

namespace read_limit_entry {
inline constexpr bool OneByteFirst = false;
}
