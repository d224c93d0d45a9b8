#include "runtime/Termination.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "runtime/Console.h"

namespace {

std::atomic<const char*> runningRow{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read by a signal handler");

// Appends Text to the fixed line at Line, as far as it fits.
void Append(char* Line, std::size_t Capacity, std::size_t* Used, std::string_view Text) {
  const std::size_t n = std::min(Text.size(), Capacity - *Used);
  std::memcpy(Line + *Used, Text.data(), n);
  *Used += n;
}

}  // namespace

void SetRunningRow(const char* Label) noexcept { runningRow.store(Label, std::memory_order_relaxed); }

void SaveOutput() noexcept { Output.SaveLines(); }

void SaveAtEndingInARow(const char* Ending) noexcept {
  // Once: an exit passes through here and then, on Windows, through the end of the process too;
  // and a library's own atexit function may yet call quick_exit.
  static std::atomic<bool> done{false};
  if (runningRow.load(std::memory_order_relaxed) == nullptr || done.exchange(true)) return;
  ReportFault(Ending);
  SaveOutput();
}

void SaveAtExitInARow() noexcept { SaveAtEndingInARow("exit called"); }

void ReportFault(const char* Fault) noexcept {
  char line[160];
  std::size_t used = 0;
  Append(line, sizeof line, &used, "hashbench: ");
  Append(line, sizeof line, &used, Fault);
  if (const char* row = runningRow.load(std::memory_order_relaxed)) {
    Append(line, sizeof line, &used, " in the row ");
    Append(line, sizeof line, &used, row);
  } else {
    Append(line, sizeof line, &used, " outside the rows");
  }
  WriteErrorReport(std::string_view(line, used));
}
