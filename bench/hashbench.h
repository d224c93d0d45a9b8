// The main module: the passes, the measurement of the rows, the result lines and the report of
// an error.
#pragma once

#include <cstdint>
#include <exception>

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
// Pass: its number in the run, from 1, for the line on standard error about a row that was
// stopped.
void RunPass(uint32_t DataSize, int Pass = 1);

// The same pass over the rows of Table, a tuple of rows::Row in the report's order: RunPass runs
// it over rows::ReportRows, and tests over rows of their own (that count their calls, say). The
// table is a template argument, so each pass is compiled for the rows it measures, as constants.
template <const auto& Table>
void RunPass(uint32_t DataSize, int Pass = 1);

// Writes one result line: the label, the low 32 bits of Hash and the microseconds of Elapsed.
void ReportResult(const char* Label, uint64_t Hash, TimerStamp Elapsed);

// Says on standard error that the process was continued (after a stop) while the row Label of
// pass Pass was measured, so that its time may include the stop. The report itself is unchanged.
void ReportContinued(int Pass, const char* Label);

// The program's main block: ten passes under one error handler, then the exit prompt.
void MainBlock();

template <const auto& Table>
void RunPass(uint32_t DataSize, int Pass) {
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
    // For the report of a crash or an ending in the row; no longer running once it has returned
    // or raised. A library that ends the thread (pthread_exit) unwinds the stack as well, but
    // raises nothing: the row stays named for the line that says so.
    struct Running {
      explicit Running(const char* Label) { SetRunningRow(Label); }
      ~Running() {
        if (returned || std::uncaught_exceptions() > 0) SetRunningRow(nullptr);
      }
      bool returned = false;
    };
    // Read around the measurement, never inside it: what is timed stays the same.
    const int continued = ContinuedCount();
    const uint64_t hash = [&] {
      Running running(row.info.label);
      const uint64_t h = Measure(T, buffer, DataSize, Iterations, row.compute);
      running.returned = true;
      return h;
    }();
    if (ContinuedCount() != continued) ReportContinued(Pass, row.info.label);
    ReportResult(row.info.label, hash, T);
  });
}
