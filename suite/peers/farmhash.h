// FarmHash, CityHash's successor: util::Hash32 and util::Hash64.
#pragma once

#include <farmhash.h>

#include <tuple>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"
#include "suite/peers/packages.h"  // made from suite/peers/peers.tsv

namespace peers::farmhash {

// FarmHash's self-test (src/farmhash.cc in its source): its pseudo-random 1 MiB of data, and for
// Length bytes at Offset the values it expects of farmhashmk::Hash32 and farmhashxo::Hash64,
// which are what Hash32 and Hash64 compute when FarmHash is built, as Debian builds it, without
// SSE4.2 (on every architecture).
inline std::vector<uint8_t> SelfTestData() {
  constexpr uint64_t k0 = 0xc3a5c85c97cb3127ULL;
  std::vector<uint8_t> data(1 << 20);
  uint64_t a = 9, b = 777;
  for (std::size_t i = 0; i < data.size(); ++i) {
    a += b;
    b += a;
    a = (a ^ (a >> 41)) * k0;
    b = (b ^ (b >> 41)) * k0 + i;
    data[i] = static_cast<uint8_t>(b >> 37);
  }
  return data;
}

struct Expected {
  uint32_t offset, length;
  uint32_t hash32;  // farmhashmk::Hash32
  uint64_t hash64;  // farmhashxo::Hash64
};

// A selection of the self-test's cases: every length up to 33 where the code changes path, the
// blocks of 64 bytes and their edges, and the longest.
inline constexpr Expected SelfTest[] = {
    {      0,       0, 0xDC56D17Au, 0x9AE16A3B2F90404Full},
    {      1,       1, 0x99929334u, 0x541150E87F415E96ull},
    {      4,       2, 0x4252EDB7u, 0x0F3786A4B25827C1ull},
    {      9,       3, 0xEBC34F3Cu, 0xEF923A7A1AF78EABull},
    {     16,       4, 0x26F2B463u, 0x11DF592596F41D88ull},
    {     25,       5, 0xB042C047u, 0x831F448BDC5600B3ull},
    {     49,       7, 0x91DFDD75u, 0x1B5A063FB4C7F9F1ull},
    {     64,       8, 0xC87F95DEu, 0xA0F10149A0E538D6ull},
    {    121,      11, 0xCFD63B83u, 0xC385E435136ECF7Cull},
    {    144,      12, 0x894A52EFu, 0xE3F6828B6017086Dull},
    {    169,      13, 0x237EFDF3u, 0x851FFF285561DCA0ull},
    {    256,      16, 0x7D407C2Au, 0x03EAD5F21D344056ull},
    {    289,      17, 0x7E4CD9BFu, 0x6ABBFDE37EE03B5Bull},
    {    576,      24, 0x8AE72F6Au, 0x36A097AA49519D97ull},
    {    625,      25, 0x39AD54AFu, 0x0DC78CB032C49217ull},
    {    961,      31, 0x4619C712u, 0x55BDB0E71E3EDEBDull},
    {   1024,      32, 0x81E0A1ABu, 0x0782FA1B08B475E7ull},
    {   1089,      33, 0x9E97E708u, 0x3B09D6F3B6340467ull},
    {   2304,      48, 0x9F276600u, 0xF84C256AF9FEB14Bull},
    {   3969,      63, 0x9D24D81Du, 0xF5030A1FDF3C407Bull},
    {   4096,      64, 0x08676C90u, 0x39069AB022ABF776ull},
    {   4225,      65, 0x6BA10D98u, 0x626B3525C640CC96ull},
    {  10000,     100, 0xE0E26435u, 0x05AD36F677825CE0ull},
    {  16129,     127, 0xF527CEBFu, 0x99096F55F2E75EB0ull},
    {  16384,     128, 0xE42FF209u, 0xF4A9A248B462909Dull},
    {  16641,     129, 0x3187DEC4u, 0xD4F7C858D78153B6ull},
    {  40000,     200, 0x944E53C9u, 0x40F32EB90E5CAA01ull},
    {  65025,     255, 0xFEF48619u, 0x74FBCE74D2FE60F8ull},
    {  65536,     256, 0xDE3B4519u, 0x7FD20F1452DFBC03ull},
    {  88804,     298, 0x891BF556u, 0xEA5E4337205827A5ull},
    {      0,     299, 0x32C27E4Au, 0x58F5C1A920F6BC85ull},
    {      0,     341, 0xA1787A3Au, 0xF72FF7CEB26FCB0Dull},
    {      0,     389, 0x3C6BBDA4u, 0x7C7CC0416808AECAull},
    {      0, 1016994, 0xF953FBB4u, 0x317F0FB5BD143DA5ull},
    {      0, 1048576, 0xEA3E8359u, 0x090DF4AA8E1FF180ull},
};

// Debian builds FarmHash without NDEBUG, which is FarmHash's debug mode: its Hash32 and Hash64
// end with DebugTweak (below, as FarmHash defines it), so that callers cannot rely on values
// that FarmHash means to be free to change. Fingerprint32/64 are the stable ones.
inline uint32_t DebugTweak(uint32_t x) {
  x *= 0xcc9e2d51U;  // c1
  x = (x >> 24) | ((x >> 8) & 0xFF00) | ((x << 8) & 0xFF0000) | (x << 24);
  return ~x;
}
inline uint64_t DebugTweak(uint64_t x) {
  x *= 0xb492b66fbe98f273ULL;  // k1
  uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((x >> (8 * i)) & 0xFF);
  return ~swapped;
}

inline KnownAnswers Hash32Answers() {
  KnownAnswers known{"FarmHash's self-test, farmhashmk::Hash32 in debug mode", SelfTestData(), {}};
  for (const Expected& e : SelfTest) known.answers.push_back({e.offset, e.length, DebugTweak(e.hash32)});
  return known;
}

inline KnownAnswers Hash64Answers() {
  KnownAnswers known{"FarmHash's self-test, farmhashxo::Hash64 in debug mode", SelfTestData(), {}};
  for (const Expected& e : SelfTest) known.answers.push_back({e.offset, e.length, DebugTweak(e.hash64)});
  return known;
}

inline constexpr std::tuple Rows{
    Peer{rows::Row{{nullptr, "farmhash_Hash32", 0, rows::Family::Hash32, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "FarmHash util::Hash32 as Debian builds it: farmhashmk's portable code (no SSE4.2), then "
                    "FarmHash's debug-mode tweak (a multiply, a byte swap and a NOT)",
                    "FarmHash util::Hash32", HASHBENCH_PACKAGE_farmhash},
                   [](const uint8_t* Data, uint32_t Len) { return util::Hash32(rows::CityBytes(Data), Len); }},
         &Hash32Answers},
    Peer{rows::Row{{nullptr, "farmhash_Hash64", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::KnownAnswers,
                    "FarmHash util::Hash64 as Debian builds it: farmhashxo's portable code (no SSE4.2), then "
                    "FarmHash's debug-mode tweak (a multiply, a byte swap and a NOT)",
                    "FarmHash util::Hash64", HASHBENCH_PACKAGE_farmhash},
                   [](const uint8_t* Data, uint32_t Len) { return static_cast<uint64_t>(util::Hash64(rows::CityBytes(Data), Len)); }},
         &Hash64Answers},
};

// FarmHash has no version of its own (Debian packages a snapshot): its file names it.
using Hash64Function = uint64_t(const char*, std::size_t);
inline constexpr Library Library{
    "farmhash_version", [] { return std::string(); },
    [] { return reinterpret_cast<const void*>(static_cast<Hash64Function*>(&util::Hash64)); }};

}  // namespace peers::farmhash
