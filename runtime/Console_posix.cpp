#include <csignal>
#include <cerrno>

#include <unistd.h>

#include "runtime/Console.h"

namespace {

int PosixWrite(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Data, Size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress and no error code: never spin on it
    Data += n;
    Size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int PosixRead(int Fd, char* Data, std::size_t Size, std::size_t* Got) {
  for (;;) {
    const ssize_t n = ::read(Fd, Data, Size);
    if (n >= 0) {
      *Got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

bool PosixIsTerminal(int Fd) { return ::isatty(Fd) == 1; }

}  // namespace

ConsoleDevice PlatformConsoleDevice() { return {PosixWrite, PosixRead, PosixIsTerminal}; }

void PrepareConsole() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
