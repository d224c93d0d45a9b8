// The suite's routines: every row of the report, then the field's peers found when the build was
// configured (suite/peers/), then yardsticks of our own. Each one is checked against its
// row's reference before it is timed, and a peer against its project's known answers too.
#include <cstdio>
#include <string>

#include "bench/References.h"
#include "bench/Rows.h"
#include "suite/paired.h"
#include "suite/peers/peers.h"
#include "suite/suite.h"
#include "suite/yardsticks/crc32c_instruction.h"
#include "suite/yardsticks/read_limit.h"

namespace {

using rows::Kind;
using rows::Reference;
using rows::Row;

// A yardstick of ours and whether it runs here: a row whose code this build or this processor
// lacks is left out of the suite and of its rows, never timed as something else.
template <class Routine>
struct Yardstick {
  Row<Routine> row;
  bool (*available)();
};
template <class Routine>
Yardstick(Row<Routine>, bool (*)()) -> Yardstick<Routine>;

bool Everywhere() { return true; }

// Yardsticks of our own, timed by the suite only.
constexpr std::tuple OwnReferenceRows{
    Yardstick{Row{{nullptr, "ref_crc32c_instruction", 0, rows::Family::Crc32c, Kind::OwnReference,
                   Reference::Crc32cBitwise,
                   "ours: the processor's CRC-32C instruction in one dependent stream, 8 bytes at a time "
                   "(SSE4.2 crc32 on x86-64, CRC32CX on arm64; 4 bytes in 32-bit x86 code, which has no "
                   "8-byte form), bound by its latency"},
                  [](const uint8_t* Data, uint32_t Len) { return crc32c_instruction(0, Data, Len); }},
              &Crc32cInstructionAvailable},
    Yardstick{Row{{nullptr, "ref_read_limit", 0, rows::Family::None, Kind::OwnReference, Reference::ReadFoldBytewise,
                   "ours: every byte read once with the widest loads the processor has, aligned (on x86 "
                   "AVX-512, AVX2 or SSE2, chosen at start: the context's read_limit_form), and folded with xor, "
                   "the ceiling of every family"},
                  [](const uint8_t* Data, uint32_t Len) { return read_limit(Data, Len); }},
              &Everywhere},
};

template <class Visitor>
void ForEachSuiteRow(Visitor&& Visit) {
  rows::ForEachRow(rows::ReportRows, Visit);
  rows::ForEachRow(peers::Rows, Visit);
  rows::ForEachRow(OwnReferenceRows, [&](const auto& yardstick) {
    if (yardstick.available()) Visit(yardstick.row);
  });
}

const bool registered = [] {
  ForEachSuiteRow([](const auto& row) {
    suite::Register(row.info.routine, row.info.reference, row.compute, peers::PrecheckOf(row));
    suite::EnterPaired(row.info.routine, row.info.reference, row.compute, peers::PrecheckOf(row), row.info.family,
                       row.info.kind, row.info.label, row.info.call, row.info.package);
  });
  return true;
}();

// A JSON string: the table's texts are plain ASCII, but quotes and backslashes are escaped anyway.
std::string Quoted(const char* Text) {
  if (Text == nullptr) return "null";
  std::string quoted = "\"";
  for (const char* p = Text; *p != '\0'; ++p) {
    if (*p == '"' || *p == '\\') quoted += '\\';
    quoted += *p;
  }
  return quoted + "\"";
}

const char* KindName(Kind K) {
  switch (K) {
    case Kind::Ours: return "ours";
    case Kind::Library: return "library";
    case Kind::Peer: return "peer";
    case Kind::OwnReference: return "reference";
  }
  return "";
}

}  // namespace

namespace suite {

std::string RowsJson() {
  std::string json = "[";
  ForEachSuiteRow([&](const auto& row) {
    const rows::RowInfo& r = row.info;
    if (json.size() > 1) json += ",";
    json += "\n  {\"routine\": " + Quoted(r.routine) + ", \"label\": " + Quoted(r.label) + ", \"group\": " +
            (r.group != 0 ? std::to_string(r.group) : "null") + ", \"family\": " + Quoted(rows::FamilyName(r.family)) + ", \"bits\": " + std::to_string(row.bits) +
            ", \"kind\": " + Quoted(KindName(r.kind)) + ", \"reference\": " + Quoted(rows::ReferenceName(r.reference)) +
            ", \"about\": " + Quoted(r.about) + ", \"call\": " + Quoted(r.call) + ", \"package\": " +
            Quoted(r.package) + "}";
  });
  return json + "\n]";
}

const char* PeersLeftOut() { return peers::LeftOut; }

}  // namespace suite
