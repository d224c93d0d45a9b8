// Preloaded into the built program (LD_PRELOAD): write to standard output takes WRITE_FAIL_AFTER
// bytes in all, the last of them in a short write, and then fails with the errno
// WRITE_FAIL_ERRNO, as a full disk does; WRITE_FAIL_ERRNO=0: returns 0 instead. Unset: no write
// fails. WRITE_INTERRUPT set: the first write to standard output is made in full and SIGINT is
// raised before it returns, as when an interrupt arrives while the system takes the block.
// CLOCK_GETTIME_FAIL set: clock_gettime of the monotonic clock fails (clock_getres still works).
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

long taken = 0;

}  // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
  static auto next = reinterpret_cast<ssize_t (*)(int, const void*, std::size_t)>(dlsym(RTLD_NEXT, "write"));
  static const char* after = std::getenv("WRITE_FAIL_AFTER");
  static bool interrupt = std::getenv("WRITE_INTERRUPT") != nullptr;
  if (fd == 1 && interrupt) {
    interrupt = false;
    const ssize_t n = next(fd, data, size);
    const int error = errno;
    raise(SIGINT);
    errno = error;
    return n;
  }
  if (fd != 1 || after == nullptr) return next(fd, data, size);
  const long limit = std::atol(after);
  if (taken >= limit) {
    const int error = std::atoi(std::getenv("WRITE_FAIL_ERRNO") ? std::getenv("WRITE_FAIL_ERRNO") : "28");
    if (error == 0) return 0;
    errno = error;
    return -1;
  }
  const std::size_t room = static_cast<std::size_t>(limit - taken);
  const ssize_t n = next(fd, data, size < room ? size : room);
  if (n > 0) taken += n;
  return n;
}

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  static auto next = reinterpret_cast<int (*)(clockid_t, timespec*)>(dlsym(RTLD_NEXT, "clock_gettime"));
  static const bool fail = std::getenv("CLOCK_GETTIME_FAIL") != nullptr;
  if (fail && clock == CLOCK_MONOTONIC) {
    errno = EINVAL;
    return -1;
  }
  return next(clock, now);
}
