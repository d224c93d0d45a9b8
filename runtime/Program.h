// Start-up and exit of the program around its main block.
#pragma once

// Runs MainBlock, then writes what Output still holds. Returns the exit code: 0, or 1 when an
// error escapes MainBlock or the final write fails; that error is reported on standard error.
int RunProgram(void (*MainBlock)());
