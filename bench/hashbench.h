// The main module: the passes, the measurement of the rows, the result lines and the report of
// an error.
#pragma once

#include <cstdint>

#include "timing/Timers.h"

// The number of timed calls of every row.
extern int32_t Iterations;

// One pass over a fresh, zero-filled buffer of DataSize bytes: its header and all of its rows.
void RunPass(uint32_t DataSize);

// Writes one result line: the label, the low 32 bits of Hash and the microseconds of Elapsed.
void ReportResult(const char* Label, uint64_t Hash, TimerStamp Elapsed);

// The program's main block: ten passes under one error handler, then the exit prompt.
void MainBlock();
