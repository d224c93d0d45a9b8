#include "bench/hashbench.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>

#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Format.h"
#include "runtime/Random.h"
#include "runtime/Termination.h"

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

void ReportContinued(int Pass, const char* Label) {
  // From fixed storage, as any error line.
  char line[160];
  std::snprintf(line, sizeof line,
                "hashbench: continued after a stop in the row %s of pass %d: its time may include the stop", Label, Pass);
  WriteErrorReport(line);
}

void RunPass(uint32_t DataSize, int Pass) { RunPass<rows::ReportRows>(DataSize, Pass); }

void MainBlock() {
  try {
    Randomize();
    const int32_t BlockCount = Random(50) + 1;
    for (int pass = 0; pass < 10; ++pass) {
      const auto DataSize = static_cast<uint32_t>(Random(BlockCount * 1024)) + 1;
      RunPass(DataSize, pass + 1);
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
