// x86-64: the read limit's three forms, each a whole loop for one width of loads, and the one that
// read_limit_loop calls: so that a test can hold the choice against the processor's
// flags and the form's name.
#pragma once

#include <cstdint>

namespace read_limit_x86_64 {

using Loop = uint64_t(const void* Data, uint32_t Len);

// 64-, 32- and 16-byte loads from 256 bytes up (16-byte loads below).
Loop Avx512, Avx2, Sse2;

// The form that read_limit_loop calls here.
Loop* Chosen();

}  // namespace read_limit_x86_64
