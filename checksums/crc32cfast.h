// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), eight bytes at a time by slicing-by-8.
#pragma once

#include <cstdint>

// T0..T7, one after the other. Zero until crc32cfast.cpp's start-up initialiser fills them, before
// main; a static initialiser in another file must not rely on them.
extern uint32_t crc32ctab[8][256];

// Fills crc32ctab. Runs once at program start; nothing else needs to call it.
void InitCrc32cTab();

// The CRC-32C of the Len bytes at Data, continued from Crc (0 to start), so that
// crc32cfast(crc32cfast(0, A), B) is the CRC-32C of A followed by B. A null Data or a Len of 0
// returns Crc as it is.
uint32_t crc32cfast(uint32_t Crc, const void* Data, uint32_t Len);
