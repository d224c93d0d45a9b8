// CRC32Calc directly against zlib, and every row of one real pass (RunPass with Iterations at 1)
// over the fuzz bytes against the row's reference (CRC-32 and CRC-32C bit by bit, abseil's
// CityHash). The rows are checked as RunPass computes them, inlined in its timed loops, so the
// pass gets the bytes through the allocator seam and its report is read back from the console seam.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "bench/hashbench.h"
#include "checksums/CRC32.h"
#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "tests/fake_console.h"
#include "tests/fuzz/input.h"
#include "tests/pass_block.h"
#include "tests/result_line.h"

namespace {

[[noreturn]] void Die(const char* what, const std::string& detail) {
  std::fprintf(stderr, "FAILED %s: %s\n", what, detail.c_str());
  std::abort();
}

// The pass's report: its header, then the table's rows with an empty line between two groups, each
// row's hash equal to its reference over the fuzz bytes.
void CheckReport(const fuzz::Input& in, const uint8_t* p, uint32_t len) {
  const std::string captured = fake::Console::Out();
  std::vector<std::string> lines;
  if (const char* wrong = report::SplitCrLf(captured, &lines)) Die("report", std::string(wrong) + ":\n" + captured);
  std::size_t at = 0;
  auto next = [&]() -> const std::string& {
    if (at >= lines.size()) Die("report", "too few lines for one pass of " + std::to_string(len) + " bytes:\n" + captured);
    return lines[at++];
  };
  if (next() != "Data size = " + std::to_string(len) + " bytes" || !next().empty())
    Die("report", "not the header of a pass of " + std::to_string(len) + " bytes:\n" + captured);
  std::map<rows::Reference, uint64_t> expected;  // each reference computed once per input
  int group = 0;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
    if (group != 0 && row.info.group != group && !next().empty()) Die("report", "no empty line between groups:\n" + captured);
    group = row.info.group;
    const std::string& line = next();
    report::Row parsed;
    if (report::ParseResultLine(line, &parsed) != nullptr || parsed.label != row.info.label)
      Die("report", std::string("expected row ") + row.info.label + ", got '" + line + "'");
    auto want = expected.find(row.info.reference);
    if (want == expected.end())
      want = expected.emplace(row.info.reference, rows::ReferenceHash(row.info.reference, p, len)).first;
    fuzz::Check(row.info.label, in, parsed.hash, static_cast<uint32_t>(want->second));
  });
  if (at != lines.size()) Die("report", "more than one pass:\n" + captured);
  if (!fake::Console::err.empty()) Die("console", "standard error got: " + fake::Console::err[0]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Iterations = 1;
  SetConsoleDevice(fake::Console::Device());
  SetAllocator({fake::PassBlock::Allocate, fake::PassBlock::Release});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t n) {
  const fuzz::Input in = fuzz::Decode(bytes, n);
  const fuzz::OffsetBuffer buffer(in);
  const uint8_t* p = buffer.data();
  const auto len = static_cast<uint32_t>(in.size);

  fuzz::Check("CRC32Calc", in, CRC32Calc(p, len), static_cast<uint32_t>(::crc32(0, p, len)));
  // The program's sizes start at 1, so an empty buffer never reaches a pass.
  if (len == 0) {
    fuzz::Check("CRC32Calc(nullptr, 0)", in, CRC32Calc(nullptr, 0), 0);
    return 0;
  }

  fake::PassBlock::Offer(buffer.data(), buffer.size());
  fake::Console::Reset();
  try {
    RunPass(len);
    Output.Flush();
  } catch (const Exception& e) {
    Die("RunPass", std::string(e.ClassName()) + ": " + e.what());
  }
  if (!fake::PassBlock::released || fake::PassBlock::misused) Die("allocator", "the pass's block was not used as offered");
  fake::PassBlock::Offer(nullptr, 0);
  CheckReport(in, p, len);
  return 0;
}
