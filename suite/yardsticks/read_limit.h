// The read limit: a yardstick for every row. It reads each byte once with the widest loads the
// processor has and folds them with xor, the least work any routine that looks at every byte
// can do, so no CRC or hash over the same bytes can be faster.
#pragma once

#include <cstdint>

#include "read_limit_entry.h"  // the platform's, from the include path
#include "suite/yardsticks/read_limit_fold.h"

// The same for any length, in the processor's widest form (the platform's file), chosen before
// main: one indirect call, where a loader's ifunc would cost a call and then a jump.
extern uint64_t (*const read_limit_loop)(const void* Data, uint32_t Len);

// The xor of the Len bytes at Data taken as little-endian 64-bit words, the last one padded
// with zero bytes: byte i goes to bits 8 * (i % 8) and up. A defined value, the same on every
// host, so that it can be checked byte by byte and no load can be skipped. Up to 64 bytes it
// is read in place, as an inlined routine would read them: there a call, and the loader's choice
// of form, cost more than the reading, and a ceiling must not pay for them.
__attribute__((always_inline)) inline uint64_t read_limit(const void* Data, uint32_t Len) {
  const uint8_t* p = static_cast<const uint8_t*>(Data);
  if constexpr (read_limit_entry::OneByteFirst) {
    if (__builtin_expect(Len == 1, 1)) return p[0];
  }
  return Len <= 64 ? read_limit_fold::UpTo64(p, Len) : read_limit_loop(Data, Len);
}

// Which form runs on this processor, in words, for the row's description.
const char* ReadLimitForm();
// The processor's widest vectors that the read limit uses, e.g. "AVX2, 256-bit": what a figure
// measured here names its machine by.
const char* VectorWidth();
