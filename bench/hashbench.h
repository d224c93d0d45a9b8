// The main module: the passes, the measurement of the rows, the result lines and the report of
// an error.
#pragma once

#include <cstdint>

#include "bench/Rows.h"
#include "runtime/Console.h"
#include "runtime/Format.h"
#include "runtime/Heap.h"
#include "runtime/Termination.h"
#include "timing/Measure.h"
#include "timing/Timers.h"

// The number of timed calls of every row.
extern int32_t Iterations;

// One pass over a fresh, zero-filled buffer of DataSize bytes: its header and all of its rows.
void RunPass(uint32_t DataSize);

// The same pass over the rows of Table, a tuple of rows::Row in the report's order: RunPass runs
// it over rows::ReportRows, and tests over rows of their own (that count their calls, say). The
// table is a template argument, so each pass is compiled for the rows it measures, as constants.
template <const auto& Table>
void RunPass(uint32_t DataSize);

// Writes one result line: the label, the low 32 bits of Hash and the microseconds of Elapsed.
void ReportResult(const char* Label, uint64_t Hash, TimerStamp Elapsed);

// The program's main block: ten passes under one error handler, then the exit prompt.
void MainBlock();

template <const auto& Table>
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
  rows::ForEachRow(Table, [&](const auto& row) {
    if (group != 0 && row.info.group != group) Output.WriteLn();
    group = row.info.group;
    // For the report of a crash or an exit in the row; no longer running once it has raised.
    struct Running {
      explicit Running(const char* Label) { SetRunningRow(Label); }
      ~Running() { SetRunningRow(nullptr); }
    };
    const uint64_t hash = [&] {
      const Running running(row.info.label);
      return Measure(T, buffer, DataSize, Iterations, row.compute);
    }();
    ReportResult(row.info.label, hash, T);
  });
}
