// A yardstick for the CRC-32C rows: the processor's own CRC-32C instruction (SSE4.2 crc32 on
// x86, CRC32C* on ARMv8) in one dependent stream, 8 bytes an instruction (4 in 32-bit x86 code),
// then the tail byte by byte. One stream is the point: each instruction waits for the previous
// one's result, so the instruction's latency bounds it (3 cycles for 8 bytes on x86-64, for 4 in
// 32-bit code). The fast libraries run several streams side by side and merge them, or fold with
// carry-less multiplies; this row shows what that buys over the plain instruction.
#pragma once

#include <cstdint>

// Whether this build has the instruction's code and the processor runs it. Only then may
// crc32c_instruction be called; the suite registers its row only then.
bool Crc32cInstructionAvailable();

// The standard CRC-32C of the Len bytes at Data, continued from Crc (0 to start), as crc32cfast
// computes it. A null Data or a Len of 0 returns Crc as it is.
uint32_t crc32c_instruction(uint32_t Crc, const void* Data, uint32_t Len);
