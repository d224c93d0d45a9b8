// CityHash v1.1, CityHash32 and CityHash64.
// Short inputs take dedicated paths by length; long ones run a loop over 20-byte (32-bit) or
// 64-byte (64-bit) blocks after first mixing in the tail, so every block is whole.
#include "cityhash/cityhash.h"

#include <utility>

#include "runtime/KeepSum.h"
#include "runtime/LittleEndian.h"

namespace {

// Odd constants in [2^63, 2^64) for the 64-bit paths.
constexpr uint64_t k0 = 0xc3a5c85c97cb3127ULL;
constexpr uint64_t k1 = 0xb492b66fbe98f273ULL;
constexpr uint64_t k2 = 0x9ae16a3b2f90404fULL;

// The 32-bit paths mix with the Murmur3 multipliers.
constexpr uint32_t c1 = 0xcc9e2d51;
constexpr uint32_t c2 = 0x1b873593;

// Right rotations. Every call site passes a constant in 1..width-1, so the guard against a
// full-width (undefined) shift folds away and each compiles to one ror.
inline uint32_t Rotate32(uint32_t val, int shift) {
  return shift == 0 ? val : ((val >> shift) | (val << (32 - shift)));
}

inline uint64_t Rotate(uint64_t val, int shift) {
  return shift == 0 ? val : ((val >> shift) | (val << (64 - shift)));
}

// Each range of lengths has a function of its own that is never inlined, and CityHash32 and
// CityHash64 only compare the length and jump to it. Inlined into one function, as GCC would have
// it, the paths share one frame: in 32-bit x86 the long paths need every register, so a call of
// one byte saved and restored them all too, and the 64-bit multiplies of the short paths went
// through the stack. On its own each path saves only what it uses. CityHash32 up to 4 bytes is
// the exception: it needs two registers saved, and in place, without the jump, it is the faster.
// Every one starts on a 64-byte boundary, so that its code lies in the same cache lines and fetch
// blocks wherever the linker puts it: unaligned, the same CityHash32 took 0.82 or 0.99 of abseil's
// time at 1 byte in the 32-bit Windows build, by its place in the program alone.
// The 13 to 24 bytes stay out of line too. In place in CityHash32, as GCC lays out abseil's, the
// path is abseil's instruction for instruction, yet in the 32-bit build it gained a few per cent at
// 16 bytes and lost a quarter at 1 byte (docs/suite.md, "Side by side"): what is left at 16
// bytes is not in the path's code.

// ---- 32-bit

// Murmur3 finaliser: spreads every input bit over the whole word.
inline uint32_t fmix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

// Folds a into the running state h, as one Murmur3 body step.
inline uint32_t Mur(uint32_t a, uint32_t h) {
  a *= c1;
  a = Rotate32(a, 17);
  a *= c2;
  h ^= a;
  h = Rotate32(h, 19);
  return h * 5 + 0xe6546b64;
}

// The published values treat bytes as signed here: 0x80..0xff add as negative numbers.
inline uint32_t SignedByte(char c) { return static_cast<uint32_t>(static_cast<signed char>(c)); }

// b = b * c1 + byte and c ^= b for each byte in turn, written out: no loop counter or end to keep
// in a register, and the first step is the byte alone (b starts at 0).
uint32_t Hash32Len0to4(const char *s, size_t len) {
  uint32_t b = 0;
  uint32_t c = 9;
  if (len > 0) {
    b = SignedByte(s[0]);
    c ^= b;
    if (len > 1) {
      b = b * c1 + SignedByte(s[1]);
      c ^= b;
      if (len > 2) {
        b = b * c1 + SignedByte(s[2]);
        c ^= b;
        if (len > 3) {
          b = b * c1 + SignedByte(s[3]);
          c ^= b;
        }
      }
    }
  }
  return fmix(Mur(b, Mur(static_cast<uint32_t>(len), c)));
}

[[gnu::noinline, gnu::aligned(64)]] uint32_t Hash32Len5to12(const char *s, size_t len) {
  uint32_t a = static_cast<uint32_t>(len), b = a * 5, c = 9, d = b;
  a += LoadLE32(s);
  b += LoadLE32(s + len - 4);
  c += LoadLE32(s + ((len >> 1) & 4));  // word 0 below 8 bytes, word 4 from 8 on
  return fmix(Mur(c, Mur(b, Mur(a, d))));
}

[[gnu::noinline, gnu::aligned(64)]] uint32_t Hash32Len13to24(const char *s, size_t len) {
  // Six overlapping words cover every byte for any length in range.
  const uint32_t a = LoadLE32(s + ((len >> 1) - 4));
  const uint32_t b = LoadLE32(s + 4);
  const uint32_t c = LoadLE32(s + len - 8);
  const uint32_t d = LoadLE32(s + (len >> 1));
  const uint32_t e = LoadLE32(s);
  const uint32_t f = LoadLE32(s + len - 4);
  const uint32_t h = static_cast<uint32_t>(len);
  return fmix(Mur(f, Mur(e, Mur(d, Mur(c, Mur(b, Mur(a, h)))))));
}

// Premixed word for the long path: the Murmur3 body step without the state update. The word is
// taken as a value in a register: left to itself, GCC folds the load into the first multiply
// (imul with a memory operand and an immediate), and on the AMD EPYC (Zen 5) of docs/suite.md the
// loop over 20-byte blocks, whose three premixes are its only multiplies besides f's, then runs
// at 1.10 times the time it takes with a plain load and a register multiply. The chains of the
// lanes are the same either way; it is the multiplies from memory that hold the loop up.
inline uint32_t Premix32(uint32_t w) {
  asm("" : "+r"(w));
  return Rotate32(w * c1, 17) * c2;
}

// Rotate, multiply by 5 and add: the state update shared by the long path.
inline uint32_t RotateMul5Add(uint32_t h, int shift) { return Rotate32(h, shift) * 5 + 0xe6546b64; }

[[gnu::noinline, gnu::aligned(64)]] uint32_t Hash32Len25Up(const char *s, size_t len) {
  // Over 24 bytes: seed three lanes from the last 20 bytes, then take 20-byte blocks from the
  // front. (len - 1) / 20 blocks reach the tail, so the last block may overlap it.
  const uint32_t n = static_cast<uint32_t>(len);  // the length enters modulo 2^32
  uint32_t h = n, g = c1 * n, f = g;
  {
    const uint32_t a0 = Premix32(LoadLE32(s + len - 4));
    const uint32_t a1 = Premix32(LoadLE32(s + len - 8));
    const uint32_t a2 = Premix32(LoadLE32(s + len - 16));
    const uint32_t a3 = Premix32(LoadLE32(s + len - 12));
    const uint32_t a4 = Premix32(LoadLE32(s + len - 20));
    h = RotateMul5Add(h ^ a0, 19);
    h = RotateMul5Add(h ^ a2, 19);
    g = RotateMul5Add(g ^ a1, 19);
    g = RotateMul5Add(g ^ a3, 19);
    f = RotateMul5Add(f + a4, 19);
  }
  size_t iters = (len - 1) / 20;
  do {
    const uint32_t a0 = Premix32(LoadLE32(s));
    const uint32_t a1 = LoadLE32(s + 4);
    const uint32_t a2 = Premix32(LoadLE32(s + 8));
    const uint32_t a3 = Premix32(LoadLE32(s + 12));
    const uint32_t a4 = LoadLE32(s + 16);
    h = RotateMul5Add(h ^ a0, 18);
    f = Rotate32(f + a1, 19) * c1;
    g = RotateMul5Add(g + a2, 18);
    g = __builtin_bswap32(g ^ a4) * 5;
    // Adding a4 * 5 after the step is adding a4 before its multiply by 5: written so, GCC emits
    // one lea in place of lea + add, a cycle less on the chain that bounds this loop.
    h = __builtin_bswap32((Rotate32(h ^ (a3 + a1), 19) + a4) * 5 + 0xe6546b64);
    f += a0;
    // Rotate the lanes (f, h, g) <- (g, f, h) so each block lands on a different lane.
    std::swap(f, h);
    std::swap(f, g);
    s += 20;
  } while (--iters != 0);
  g = Rotate32(g, 11) * c1;
  g = Rotate32(g, 17) * c1;
  f = Rotate32(f, 11) * c1;
  f = Rotate32(f, 17) * c1;
  h = RotateMul5Add(h + g, 19);
  h = Rotate32(h, 17) * c1;
  h = RotateMul5Add(h + f, 19);
  h = Rotate32(h, 17) * c1;
  return h;
}

}  // namespace

[[gnu::aligned(64)]] uint32_t CityHash32(const char *s, size_t len) {
  if (len <= 24) {
    if (len <= 4) return Hash32Len0to4(s, len);
    if (len <= 12) return Hash32Len5to12(s, len);
    return Hash32Len13to24(s, len);
  }
  return Hash32Len25Up(s, len);
}

namespace {

// ---- 64-bit

inline uint64_t ShiftMix(uint64_t val) { return val ^ (val >> 47); }

// Murmur-style reduction of two words to one under the multiplier mul.
inline uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul) {
  uint64_t a = (u ^ v) * mul;
  a ^= (a >> 47);
  uint64_t b = (v ^ a) * mul;
  b ^= (b >> 47);
  b *= mul;
  return b;
}

// The same with the fixed multiplier of the 128-to-64-bit reduction.
inline uint64_t HashLen16(uint64_t u, uint64_t v) { return HashLen16(u, v, 0x9ddfea08eb382d69ULL); }

[[gnu::noinline, gnu::aligned(64)]] uint64_t HashLen8to16(const char *s, size_t len) {
  const uint64_t mul = k2 + len * 2;
  const uint64_t a = LoadLE64(s) + k2;
  const uint64_t b = LoadLE64(s + len - 8);
  const uint64_t c = Rotate(b, 37) * mul + a;
  const uint64_t d = (Rotate(a, 25) + b) * mul;
  return HashLen16(c, d, mul);
}

// The mix of 4 to 7 bytes, HashLen4to7Mix: the processor's own form, from the directory CMake puts
// on the include path (i686/ for 32-bit x86, other/ elsewhere).
#include "HashLen4to7.h"

[[gnu::noinline, gnu::aligned(64)]] uint64_t HashLen4to7(const char *s, size_t len) {
  return HashLen4to7Mix(LoadLE32(s), LoadLE32(s + len - 4), len);
}

[[gnu::noinline, gnu::aligned(64)]] uint64_t HashLen0to3(const char *s, size_t len) {
  if (len == 0) return k2;
  // Bytes are unsigned on this path (unlike the 32-bit one).
  const uint8_t a = static_cast<uint8_t>(s[0]);
  const uint8_t b = static_cast<uint8_t>(s[len >> 1]);
  const uint8_t c = static_cast<uint8_t>(s[len - 1]);
  const uint32_t y = static_cast<uint32_t>(a) + (static_cast<uint32_t>(b) << 8);
  const uint32_t z = static_cast<uint32_t>(len) + (static_cast<uint32_t>(c) << 2);
  return ShiftMix(y * k2 ^ z * k0) * k2;
}

[[gnu::noinline, gnu::aligned(64)]] uint64_t HashLen17to32(const char *s, size_t len) {
  const uint64_t mul = k2 + len * 2;
  const uint64_t a = LoadLE64(s) * k1;
  const uint64_t b = LoadLE64(s + 8);
  const uint64_t c = LoadLE64(s + len - 8) * mul;
  const uint64_t d = LoadLE64(s + len - 16) * k2;
  return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
}

[[gnu::noinline, gnu::aligned(64)]] uint64_t HashLen33to64(const char *s, size_t len) {
  const uint64_t mul = k2 + len * 2;
  uint64_t a = LoadLE64(s) * k2;
  uint64_t b = LoadLE64(s + 8);
  const uint64_t c = LoadLE64(s + len - 24);
  const uint64_t d = LoadLE64(s + len - 32);
  const uint64_t e = LoadLE64(s + 16) * k2;
  const uint64_t f = LoadLE64(s + 24) * 9;
  const uint64_t g = LoadLE64(s + len - 8);
  const uint64_t h = LoadLE64(s + len - 16) * mul;
  const uint64_t u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
  const uint64_t v = ((a + g) ^ d) + f + 1;
  const uint64_t w = __builtin_bswap64((u + v) * mul) + h;
  const uint64_t x = Rotate(e + f, 42) + c;
  const uint64_t y = (__builtin_bswap64((v + w) * mul) + g) * mul;
  const uint64_t z = e + f + c;
  a = __builtin_bswap64((x + z) * mul + y) + b;
  b = ShiftMix((z + a) * mul + d + h) * mul;
  return b + x;
}

struct Pair {
  uint64_t first, second;
};

// A quick, weak 16-byte mix of four words and two seeds.
inline Pair WeakHashLen32WithSeeds(uint64_t w, uint64_t x, uint64_t y, uint64_t z, uint64_t a,
                                   uint64_t b) {
  a += w;
  b = Rotate(b + a + z, 21);
  const uint64_t c = a;
  a += x;
  a += y;
  b += Rotate(a, 44);
  return {a + z, b + c};
}

// The same over the 32 bytes at s.
inline Pair WeakHashLen32WithSeeds(const char *s, uint64_t a, uint64_t b) {
  return WeakHashLen32WithSeeds(LoadLE64(s), LoadLE64(s + 8), LoadLE64(s + 16), LoadLE64(s + 24), a, b);
}

// The same with the seed b given as early + late, for the loop, where late comes last: one add
// on its path to the rotate instead of the three GCC would put there.
inline Pair WeakHashLen32WithSeeds(const char *s, uint64_t a, uint64_t early, uint64_t late) {
  a += LoadLE64(s);
  uint64_t sum = early + a + LoadLE64(s + 24);
  KeepSum(sum);
  uint64_t b = Rotate(sum + late, 21);
  const uint64_t c = a;
  a += LoadLE64(s + 8);
  a += LoadLE64(s + 16);
  b += Rotate(a, 44);
  return {a + LoadLE64(s + 24), b + c};
}

[[gnu::noinline, gnu::aligned(64)]] uint64_t HashLen65Up(const char *s, size_t len) {
  // Over 64 bytes: the state (v, w, x, y, z) starts from the last 64 bytes; the loop then takes
  // whole 64-byte blocks from the front, as many as fit in len - 1, so the last may overlap the tail.
  uint64_t x = LoadLE64(s + len - 40);
  uint64_t y = LoadLE64(s + len - 16) + LoadLE64(s + len - 56);
  uint64_t z = HashLen16(LoadLE64(s + len - 48) + len, LoadLE64(s + len - 24));
  Pair v = WeakHashLen32WithSeeds(s + len - 64, len, z);
  Pair w = WeakHashLen32WithSeeds(s + len - 32, y + k1, x);
  x = x * k1 + LoadLE64(s);

  len = (len - 1) & ~static_cast<size_t>(63);
  do {
    x = Rotate(x + y + v.first + LoadLE64(s + 8), 37) * k1;
    y = Rotate(y + v.second + LoadLE64(s + 48), 42) * k1;
    x ^= w.second;
    y += v.first + LoadLE64(s + 40);
    z = Rotate(z + w.first, 33) * k1;
    v = WeakHashLen32WithSeeds(s, v.second * k1, w.first, x);
    w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + LoadLE64(s + 16));
    std::swap(z, x);
    s += 64;
    len -= 64;
  } while (len != 0);
  return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}

}  // namespace

[[gnu::aligned(64)]] uint64_t CityHash64(const char *s, size_t len) {
  if (len <= 16) {
    if (len >= 8) return HashLen8to16(s, len);
    return len >= 4 ? HashLen4to7(s, len) : HashLen0to3(s, len);
  }
  if (len <= 32) return HashLen17to32(s, len);
  if (len <= 64) return HashLen33to64(s, len);
  return HashLen65Up(s, len);
}
