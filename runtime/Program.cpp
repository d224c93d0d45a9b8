#include "runtime/Program.h"

#include <new>
#include <string>

#include "runtime/Console.h"
#include "runtime/Exceptions.h"

namespace {

void ReportEscaped(const char* ClassName, const std::string& Message) {
  WriteErrorReport(std::string("hashbench: unhandled ") + ClassName + ": " + Message);
}

}  // namespace

int RunProgram(void (*MainBlock)()) {
  PrepareConsole();
  try {
    MainBlock();
    Output.Flush();
    return 0;
  } catch (const Exception& e) {
    ReportEscaped(e.ClassName(), e.Message());
  } catch (const std::bad_alloc&) {
    ReportEscaped("EOutOfMemory", EOutOfMemory().Message());
  } catch (const std::exception& e) {
    ReportEscaped("exception", e.what());
  }
  return 1;
}
