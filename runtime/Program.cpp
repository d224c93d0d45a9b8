#include "runtime/Program.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "runtime/Termination.h"

namespace {

// From fixed storage: the error may be that the heap has run out.
void ReportEscaped(const char* ClassName, const char* Message) {
  char line[160];
  std::snprintf(line, sizeof line, "hashbench: unhandled %s: %s", ClassName, Message);
  WriteErrorReport(line);
}

}  // namespace

int RunProgram(void (*MainBlock)()) {
  PrepareConsole();
  InstallTerminationHandlers();
  std::atexit(SaveAtExitInARow);
  // A heap that cannot supply even a small block could not raise an error either: stop
  // before the main block.
  if (!HeapCanRaise()) {
    ReportEscaped("EOutOfMemory", EOutOfMemory().what());
    return 1;
  }
  try {
    MainBlock();
    Output.Flush();
    return 0;
  } catch (const Exception& e) {
    ReportEscaped(e.ClassName(), e.what());
  } catch (const std::bad_alloc&) {
    ReportEscaped("EOutOfMemory", EOutOfMemory().what());
  } catch (const std::exception& e) {
    ReportEscaped("exception", e.what());
  }
  return 1;
}
