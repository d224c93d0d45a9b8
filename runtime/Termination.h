// How the run ends when it is stopped from outside (an interrupt, a request to terminate, a
// terminal that hangs up) or by a fault in a routine: the whole lines already produced are
// written, a fault is reported in one line on standard error naming the row that was running,
// and the process then ends as it would have without the program's help: by the same signal, or
// on Windows with STATUS_CONTROL_C_EXIT or the exception's own code. An interrupt that the
// program inherited as ignored (nohup, a background job) stays ignored.
#pragma once

// Installs the handlers; called once at start-up, before the main block.
void InstallTerminationHandlers();

// Marks the row being measured by its label (null: none), for the report of a fault. Costs one
// store; never called inside a timed interval.
void SetRunningRow(const char* Label) noexcept;

// Called by the console after each system write of the output, and before it writes again: ends
// the run, saving its output first, when an interrupt came while the write was under way.
void EndIfInterrupted() noexcept;

// For atexit: a library that ends the process from inside a row (exit) leaves through here, and
// the lines measured so far go out, after the line naming the row; the process then ends with the
// library's code.
void SaveAtExitInARow() noexcept;
// The same for the platform's other ways out of a row that end the process, Ending naming the way
// ("quick_exit called"). A library that ends the program's thread instead (pthread_exit; on
// Windows ExitThread) gets its line and the save from the platform's part, and code 1.
void SaveAtEndingInARow(const char* Ending) noexcept;

// How many times the process has been continued (SIGCONT) since it started, as after a stop by
// SIGSTOP or Ctrl+Z: the time of a row measured while it changed may include the stop. Always 0
// on Windows, which has no stop of a whole process.
int ContinuedCount() noexcept;

// For the console's writes: -1 while no save is under way (wait as long as the output needs),
// else the milliseconds left before a dying run stops waiting for its output.
long SaveMillisecondsLeft() noexcept;

// For the platform's handlers. Both use nothing but the console device.
// Writes the lines that Output still holds.
void SaveOutput() noexcept;
// "hashbench: <Fault> in the row <label>", or "... outside the rows", on standard error.
void ReportFault(const char* Fault) noexcept;
