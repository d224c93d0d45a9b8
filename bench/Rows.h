// The rows of a pass, defined once. The report's passes, the benchmark suite, the tests, the fuzz
// targets and (through the suite's --list-rows) the scripts all iterate this table; a new routine
// is one entry here plus its binding.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

#include "bindings/CityHash.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"
#include "checksums/CRC32.h"
#include "checksums/crc32cfast.h"

namespace rows {

// Ours: the report's own routines; Library: the report's library rows; Peer: an implementation
// from the field that only the suite times; OwnReference: a yardstick of ours that only the
// suite times (the processor's CRC-32C instruction in one stream, the read limit).
enum class Kind { Ours, Library, Peer, OwnReference };

// What a routine computes, for grouping figures: routines of a family compute the same kind of
// value and answer the same question. None: the read limit, which computes nothing of use and
// is the ceiling of every family.
enum class Family { Crc32, Crc32c, Hash32, Hash64, None };
// A family's name in the suite's records; null for None, which has none.
constexpr const char* FamilyName(Family F) {
  switch (F) {
    case Family::Crc32: return "CRC-32";
    case Family::Crc32c: return "CRC-32C";
    case Family::Hash32: return "32-bit hashes";
    case Family::Hash64: return "64-bit hashes";
    case Family::None: return nullptr;
  }
  return nullptr;
}

// The independent computation a row's result must equal: CRCs one bit at a time, the other
// implementation of CityHash (abseil's for ours, ours for abseil's), and the read limit's fold
// one byte at a time. KnownAnswers: a peer with no second implementation, checked only against
// the values its own project publishes.
enum class Reference {
  Crc32Bitwise, Crc32cBitwise, AbseilCityHash32, AbseilCityHash64, CityHash32, CityHash64,
  ReadFoldBytewise, KnownAnswers,
};
// Whether the reference computes the row's value on any bytes.
constexpr bool HasReference(Reference Which) { return Which != Reference::KnownAnswers; }

struct RowInfo {
  const char* label;    // the report's label; nullptr for a row that only the suite times
  const char* routine;  // the suite's name: BM_<routine>...
  int group;            // the report's group, 1 to 3; 0 outside the report
  Family family;
  Kind kind;
  Reference reference;
  const char* about;    // the code behind the row, for readers of the figures (a library's from
                        // its binding, which differs by platform)
  // What a reader would install and call: a library's name and function ("Intel ISA-L
  // crc32_gzip_refl") and its Debian package; or, for ours, no package and the file that holds it.
  const char* call = nullptr;
  const char* package = nullptr;
};

// A row: its facts and its routine. The routine is a lambda, so a loop instantiated for a row
// calls it directly (inlined where the compiler can), never through a pointer.
template <class Routine>
struct Row {
  RowInfo info;
  Routine compute;
  // 32, or 64 for CityHash64, whose whole value goes to the report (which shows its low half).
  static constexpr int bits = 8 * sizeof(decltype(std::declval<Routine>()(nullptr, 0u)));
};
template <class Routine>
Row(RowInfo, Routine) -> Row<Routine>;

inline const char* CityBytes(const uint8_t* Data) { return reinterpret_cast<const char*>(Data); }

// The eight rows in the report's order, in its three groups.
inline constexpr std::tuple ReportRows{
    // The table-driven CRC-32 written in place, over CRC32Table itself.
    Row{{"pascal", "pascal", 1, Family::Crc32, Kind::Ours, Reference::Crc32Bitwise,
         "the byte-wise table-driven CRC-32 loop, written in place in the pass and compiled with the program",
         "bench/Rows.h"},
        [](const uint8_t* Data, uint32_t Len) {
          uint32_t crc = 0xFFFFFFFF;
          for (uint32_t i = 0; i < Len; ++i) crc = CRC32Table[(Data[i] ^ crc) & 0xFF] ^ (crc >> 8);
          return ~crc;
        }},
    Row{{"assembler", "CRC32Calc", 1, Family::Crc32, Kind::Ours, Reference::Crc32Bitwise,
         "CRC32Calc, the same loop written by hand in assembly (C++ where there is none)", "checksums/CRC32.h"},
        [](const uint8_t* Data, uint32_t Len) { return CRC32Calc(Data, Len); }},
    Row{{"crc32cfast", "crc32cfast", 1, Family::Crc32c, Kind::Ours, Reference::Crc32cBitwise,
         "crc32cfast, CRC-32C by slicing-by-8 over eight tables built at start", "checksums/crc32cfast.h"},
        [](const uint8_t* Data, uint32_t Len) { return crc32cfast(0, Data, Len); }},
    Row{{"libcrc32.dll", "isal_crc32", 2, Family::Crc32, Kind::Library, Reference::Crc32Bitwise, libcrc32::About,
         libcrc32::Call, libcrc32::Package},
        [](const uint8_t* Data, uint32_t Len) { return libcrc32::crc32(0, Data, Len); }},
    Row{{"zlib1.dll", "zlib_crc32", 2, Family::Crc32, Kind::Library, Reference::Crc32Bitwise, zlib1::About,
         zlib1::Call, zlib1::Package},
        [](const uint8_t* Data, uint32_t Len) { return zlib1::crc32(0, Data, Len); }},
    Row{{"libzlib1.dll", "libdeflate_crc32", 2, Family::Crc32, Kind::Library, Reference::Crc32Bitwise, libzlib1::About,
         libzlib1::Call, libzlib1::Package},
        [](const uint8_t* Data, uint32_t Len) { return libzlib1::crc32(0, Data, Len); }},
    Row{{"CityHash32", "CityHash32", 3, Family::Hash32, Kind::Ours, Reference::AbseilCityHash32,
         "CityHash v1.1 CityHash32, our own implementation", "cityhash/cityhash.h"},
        [](const uint8_t* Data, uint32_t Len) { return CityHash32(CityBytes(Data), Len); }},
    Row{{"CityHash64", "CityHash64", 3, Family::Hash64, Kind::Ours, Reference::AbseilCityHash64,
         "CityHash v1.1 CityHash64, our own implementation", "cityhash/cityhash.h"},
        [](const uint8_t* Data, uint32_t Len) { return CityHash64(CityBytes(Data), Len); }},
};

inline constexpr std::size_t ReportRowCount = std::tuple_size_v<decltype(ReportRows)>;

// Calls Visit(row) for every row of Table in order; each call is instantiated for its row.
template <class Table, class Visitor>
void ForEachRow(const Table& Rows, Visitor&& Visit) {
  std::apply([&](const auto&... row) { (Visit(row), ...); }, Rows);
}

}  // namespace rows
