#include <cerrno>
#include <climits>
#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Console.h"
#include "runtime/Termination.h"

// The system writes a pipe's block of up to PIPE_BUF bytes whole or not at all, so a reader of a
// pipe never gets part of a line.
static_assert(TextFile::BufferSize <= PIPE_BUF);

namespace {

// Waits until Fd is ready for Events: as long as it takes, or while a dying run saves its
// output, until the save's deadline (ETIMEDOUT).
int AwaitReady(int Fd, short Events) {
  const long left = SaveMillisecondsLeft();
  pollfd ready{Fd, Events, 0};
  const int n = ::poll(&ready, 1, left < 0 ? -1 : static_cast<int>(left));
  if (n < 0 && errno != EINTR) return errno;
  return n == 0 ? ETIMEDOUT : 0;
}

// One write. While a dying run saves its output, only once the output is ready, so that the
// save's deadline holds: a pipe that is ready takes a block up to PIPE_BUF whole, and a socket is
// written without waiting (it may take part of a block, whose rest then has until the deadline).
ssize_t WriteOnce(int Fd, const char* Data, std::size_t Size) {
  if (SaveMillisecondsLeft() < 0) return ::write(Fd, Data, Size);
  if (const int error = AwaitReady(Fd, POLLOUT)) {
    errno = error;
    return -1;
  }
  const ssize_t n = ::send(Fd, Data, Size, MSG_DONTWAIT | MSG_NOSIGNAL);
  return n < 0 && errno == ENOTSOCK ? ::write(Fd, Data, Size) : n;
}

// Only async-signal-safe calls: a dying program's handler writes through this too.
int PosixWrite(int Fd, const char* Data, std::size_t Size, std::size_t* Written) {
  *Written = 0;
  for (;;) {
    // An interrupt during the write or the wait below has been put off until now.
    EndIfInterrupted();
    const ssize_t n = WriteOnce(Fd, Data, Size);
    if (n > 0) {
      *Written = static_cast<std::size_t>(n);
      return 0;
    }
    if (n == 0) return EIO;  // no progress and no error code: never spin on it
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    // A non-blocking output that is full: wait until it takes bytes again (or fails).
    if (const int error = AwaitReady(Fd, POLLOUT)) return error;
  }
}

// A non-blocking input (another process set the flag on a shared pipe or terminal) is waited
// for, as output is.
int PosixRead(int Fd, char* Data, std::size_t Size, std::size_t* Got) {
  for (;;) {
    const ssize_t n = ::read(Fd, Data, Size);
    if (n >= 0) {
      *Got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (const int error = AwaitReady(Fd, POLLIN)) return error;
  }
}

bool PosixIsTerminal(int Fd) { return ::isatty(Fd) == 1; }

// The file's offset is where this program's last write ended (also when it appends).
bool PosixCutBack(int Fd, std::size_t Count) {
  struct stat file {};
  if (::fstat(Fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
  const off_t end = ::lseek(Fd, 0, SEEK_CUR);
  if (end < 0 || static_cast<std::size_t>(end) < Count) return false;
  const off_t cut = end - static_cast<off_t>(Count);
  return ::ftruncate(Fd, cut) == 0 && ::lseek(Fd, cut, SEEK_SET) == cut;
}

}  // namespace

ConsoleDevice PlatformConsoleDevice() { return {PosixWrite, PosixRead, PosixIsTerminal, PosixCutBack}; }

void PrepareConsole() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}
