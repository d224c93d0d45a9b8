// CRC-32 (the checksum of zlib's crc32 started at 0): the constant table and a byte-wise routine.
#pragma once

#include <cstdint>

// C linkage: the x86-64 and AArch64 CRC32Calc are written in assembly and read the table by
// this name.
extern "C" {

// The 256-entry table of the reflected polynomial 0xEDB88320, constant data of the binary.
extern const uint32_t CRC32Table[256];

// The CRC-32 of the Len bytes at Data, from scratch: there is no initial value, so results
// cannot be chained. Len 0 gives 0 and reads nothing.
uint32_t CRC32Calc(const void* Data, uint32_t Len);
}
