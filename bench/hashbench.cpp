#include "bench/hashbench.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>

#include "bench/Rows.h"
#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Format.h"
#include "runtime/Heap.h"
#include "runtime/Random.h"
#include "runtime/Termination.h"
#include "timing/Measure.h"

int32_t Iterations = 1000;

namespace {

// From fixed storage: the error may be that the heap has run out.
void ReportError(const Exception& E) {
  char line[128];
  std::snprintf(line, sizeof line, "%s: %s", E.ClassName(), E.what());
  Output.WriteLn(line);
}

}  // namespace

void ReportResult(const char* Label, uint64_t Hash, TimerStamp Elapsed) {
  const int64_t us = TimerMicroseconds(Elapsed);
  const std::string hex = IntToHex(static_cast<uint32_t>(Hash), 8);
  Output.WriteLn(Format("%15s  0x%s  %8" PRId64, Label, hex.c_str(), us));
}

void RunPass(uint32_t DataSize) {
  // Zero-filled and never written: every row reads the same bytes, and every printed hash is
  // the checksum of DataSize zero bytes, which anyone can recompute. The block also goes back to
  // the heap when a row fails.
  const HeapBlock block(GetMem(DataSize));
  const auto* buffer = static_cast<const uint8_t*>(block.get());

  Output.WriteLn("Data size = " + IntToStr(DataSize) + " bytes");
  Output.WriteLn();

  // The rows in their groups, with an empty line between two groups.
  TimerStamp T = 0;
  int group = 0;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
    if (group != 0 && row.info.group != group) Output.WriteLn();
    group = row.info.group;
    SetRunningRow(row.info.label);  // for the report of a crash in the row
    const uint64_t hash = Measure(T, buffer, DataSize, Iterations, row.compute);
    SetRunningRow(nullptr);
    ReportResult(row.info.label, hash, T);
  });
}

void MainBlock() {
  try {
    Randomize();
    const int32_t BlockCount = Random(50) + 1;
    for (int pass = 0; pass < 10; ++pass) {
      const auto DataSize = static_cast<uint32_t>(Random(BlockCount * 1024)) + 1;
      RunPass(DataSize);
      Output.WriteLn("-----------------------------------------------");
      Output.WriteLn();
    }
  } catch (const Exception& E) {
    ReportError(E);
  } catch (const std::bad_alloc&) {
    ReportError(EOutOfMemory());
  }
  Output.WriteLn();
  Output.WriteLn("Press Enter to exit...");
  Input.ReadLn();
}
