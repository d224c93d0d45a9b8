// The console device of the tests and the fuzz targets: it records what reaches standard output
// and standard error write by write, fails the writes to standard output from a chosen one on,
// and reads end of input (or fails with a chosen error). Needs no test framework.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/Console.h"

namespace fake {

struct Console {
  static inline std::vector<std::string> out, err;
  static inline bool terminal = false;
  // Writes to standard output number failFrom to failFrom + failCount - 1 (counted from 0)
  // fail with failWith and record nothing.
  static inline int failFrom = -1, failCount = 0, failWith = ENOSPC;
  static inline int readError = 0;
  static inline int writes = 0;

  static void Reset(bool isTerminal = false) {
    out.clear();
    err.clear();
    terminal = isTerminal;
    failFrom = -1;
    failCount = 0;
    failWith = ENOSPC;
    readError = 0;
    writes = 0;
  }
  // Every write to standard output fails with Error from now on (0: none does).
  static void FailEveryWrite(int Error) {
    failFrom = Error != 0 ? writes : -1;
    failCount = Error != 0 ? 1 << 30 : 0;
    failWith = Error;
  }
  // Takes each write whole.
  static int Write(int fd, const char* data, std::size_t size, std::size_t* written) {
    *written = 0;
    if (fd == 2) {
      err.emplace_back(data, size);
      *written = size;
      return 0;
    }
    const int index = writes++;
    if (failFrom >= 0 && index >= failFrom && index - failFrom < failCount) return failWith;
    out.emplace_back(data, size);
    *written = size;
    return 0;
  }
  static int Read(int, char*, std::size_t, std::size_t* got) {
    *got = 0;
    return readError;
  }
  static bool IsTerminal(int) { return terminal; }
  static bool CutBack(int, std::size_t) { return false; }
  static ConsoleDevice Device() { return {Write, Read, IsTerminal, CutBack}; }

  // Everything standard output got, in one text.
  static std::string Out() {
    std::string text;
    for (const auto& w : out) text += w;
    return text;
  }
};

// The fake console for as long as this lives, reset; the previous device comes back after it.
class ScopedConsole {
 public:
  explicit ScopedConsole(bool terminal = false) {
    Console::Reset(terminal);
    previous_ = SetConsoleDevice(Console::Device());
  }
  ~ScopedConsole() { SetConsoleDevice(previous_); }
  ScopedConsole(const ScopedConsole&) = delete;
  ScopedConsole& operator=(const ScopedConsole&) = delete;

 private:
  ConsoleDevice previous_{};
};

}  // namespace fake
