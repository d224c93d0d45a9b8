#include "checksums/crc32cfast.h"

#include "runtime/KeepSum.h"
#include "runtime/LittleEndian.h"

uint32_t crc32ctab[8][256];

void InitCrc32cTab() {
  // T0[i] is the remainder of the single byte i: eight steps of "shift right, and xor the
  // polynomial when a 1 falls out", as in the byte-wise CRC-32.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0x82F63B78 : c >> 1;
    crc32ctab[0][i] = c;
  }
  // Tk[i] is the remainder of byte i followed by k zero bytes: T(k-1)[i] pushed through one more
  // byte-wise step with a zero data byte. So Tk is the table for a byte that still has k bytes
  // after it within the 8-byte step.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = crc32ctab[0][i];
    for (int k = 1; k < 8; ++k) {
      c = crc32ctab[0][c & 0xFF] ^ (c >> 8);
      crc32ctab[k][i] = c;
    }
  }
}

namespace {

// Fills the tables before main, so that no caller has to think of it.
struct Crc32cTabInit {
  Crc32cTabInit() { InitCrc32cTab(); }
} crc32c_tab_init;

inline uint32_t StepByte(uint32_t c, uint8_t b) { return crc32ctab[0][(c ^ b) & 0xFF] ^ (c >> 8); }

// One 8-byte step. The CRC is linear over xor, so the remainder of the 8 bytes (with the register
// folded into the first four, where the byte-wise loop would xor it in) is the xor of the
// remainders of each byte on its own followed by the bytes after it: the byte k places before the
// end goes through Tk. The eight lookups do not depend on each other, so they run side by side
// instead of in the chain of eight dependent steps of the byte-wise loop.
//
// The step takes x, the register already xored with its first word, and returns the next step's
// x: the new register xored with the word after these 8 bytes (Next, 0 after the last step, which
// leaves the register itself). That xor is with data alone, so it joins the second word's four
// lookups, which do not depend on x either, and all of it is summed while the previous step is
// still in flight. What bounds the loop is then the path from one x to the next: one instruction
// to take a byte out of x (two for bits 16 to 23, a shift and a zero-extend), a table load, and
// the xors that gather the loads. Five terms (the data's sum and four loads) take three levels of
// two-input xors, and each load arrives 5 cycles after its byte (T5's byte one cycle after the
// others), so the path is at best 1 + 5 + 3 = 9 cycles per 8 bytes, 1.125 per byte, however the
// terms are grouped. Summed as (data ^ T7) ^ T5 beside T6 ^ T4, two of the four loads have a cycle
// to spare, which absorbs a load or an xor that issues late. KeepSum holds each partial sum as
// written: left to itself, GCC 12 xors the x-dependent loads first and the data after them (in
// the grouping before this one, (T7 ^ T4) ^ data beside T6 ^ T5, every load on the limit). The
// bytes are taken from a word of the machine's width, which indexes as it is; from a 32-bit word
// GCC 12 zero-extends bits 8 to 15 a second time (movzbl %bh, %edi then mov %edi, %edi).
inline uint32_t StepEightBytes(uint32_t x, const uint8_t* p, uint32_t Next) {
  const std::uintptr_t w2 = LoadLE32(p + 4);
  uint32_t data = crc32ctab[3][w2 & 0xFF] ^ crc32ctab[2][(w2 >> 8) & 0xFF] ^
                  crc32ctab[1][(w2 >> 16) & 0xFF] ^ crc32ctab[0][w2 >> 24] ^ Next;
  KeepSum(data);
  const std::uintptr_t r = x;
  uint32_t early = data ^ crc32ctab[7][r & 0xFF];
  KeepSum(early);
  early ^= crc32ctab[5][(r >> 16) & 0xFF];
  uint32_t late = crc32ctab[6][(r >> 8) & 0xFF] ^ crc32ctab[4][r >> 24];
  KeepSum(early);
  KeepSum(late);
  return early ^ late;
}

}  // namespace

uint32_t crc32cfast(uint32_t Crc, const void* Data, uint32_t Len) {
  if (Data == nullptr || Len == 0) return Crc;
  const auto* p = static_cast<const uint8_t*>(Data);
  uint32_t c = ~Crc;

  // Byte-wise up to a 4-aligned address, so that every word load below is aligned.
  while (reinterpret_cast<std::uintptr_t>(p) & 3) {
    c = StepByte(c, *p++);
    if (--Len == 0) return ~c;
  }

  if (Len >= 8) {
    // Each step but the last also folds in the first word of the step after it; the last folds
    // in nothing and leaves the register. Two steps a turn while at least two more follow.
    uint32_t x = c ^ LoadLE32(p);
    while (Len >= 24) {
      x = StepEightBytes(x, p, LoadLE32(p + 8));
      x = StepEightBytes(x, p + 8, LoadLE32(p + 16));
      p += 16;
      Len -= 16;
    }
    if (Len >= 16) {
      x = StepEightBytes(x, p, LoadLE32(p + 8));
      p += 8;
      Len -= 8;
    }
    c = StepEightBytes(x, p, 0);
    p += 8;
    Len -= 8;
  }

  while (Len-- != 0) c = StepByte(c, *p++);
  return ~c;
}
