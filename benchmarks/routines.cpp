// The suite's routines: every row of the report, then the field's peers found when the build was
// configured (benchmarks/peers/), then yardsticks of our own. Each one is checked against its
// row's reference before it is timed, and a peer against its project's known answers too.
#include <cstdio>
#include <string>

#include "bench/References.h"
#include "bench/Rows.h"
#include "benchmarks/peers/found.h"
#include "benchmarks/suite.h"

namespace {

using rows::Kind;
using rows::Reference;
using rows::Row;

// Yardsticks of our own, timed by the suite only.
constexpr std::tuple OwnReferenceRows{};

template <class Visitor>
void ForEachSuiteRow(Visitor&& Visit) {
  rows::ForEachRow(rows::ReportRows, Visit);
  rows::ForEachRow(peers::Rows, Visit);
  rows::ForEachRow(OwnReferenceRows, Visit);
}

const bool registered = [] {
  ForEachSuiteRow([](const auto& row) {
    suite::Register(row.info.routine, row.info.reference, row.compute, peers::PrecheckOf(row));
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

// null for the read limit, which belongs to no family.
const char* FamilyName(rows::Family F) {
  switch (F) {
    case rows::Family::Crc32: return "CRC-32";
    case rows::Family::Crc32c: return "CRC-32C";
    case rows::Family::Hash32: return "32-bit hashes";
    case rows::Family::Hash64: return "64-bit hashes";
    case rows::Family::None: return nullptr;
  }
  return nullptr;
}

}  // namespace

namespace suite {

std::string RowsJson() {
  std::string json = "[";
  ForEachSuiteRow([&](const auto& row) {
    const rows::RowInfo& r = row.info;
    if (json.size() > 1) json += ",";
    json += "\n  {\"routine\": " + Quoted(r.routine) + ", \"label\": " + Quoted(r.label) + ", \"group\": " +
            (r.group != 0 ? std::to_string(r.group) : "null") + ", \"family\": " + Quoted(FamilyName(r.family)) + ", \"bits\": " + std::to_string(row.bits) +
            ", \"kind\": " + Quoted(KindName(r.kind)) + ", \"reference\": " + Quoted(rows::ReferenceName(r.reference)) +
            ", \"about\": " + Quoted(r.about) + "}";
  });
  return json + "\n]";
}

const char* PeersLeftOut() { return peers::LeftOut; }

}  // namespace suite
