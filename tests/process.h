// Runs a program as a user would, with its standard descriptors set up by the test.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace process {

struct Result {
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
  std::string out, err;
};

// Appends what fd delivers to *Text until Marker appears in it (an empty Marker: until the end
// of fd), the writer's side is gone, or the time is up.
inline void ReadInto(int fd, std::string* text, const std::string& marker, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buf[4096];
  while ((marker.empty() || text->find(marker) == std::string::npos) &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;  // end of a pipe; EIO on a terminal once the program has gone
    text->append(buf, static_cast<std::size_t>(n));
  }
}

inline std::string ReadAll(int fd, std::chrono::seconds limit = std::chrono::seconds(120)) {
  std::string text;
  ReadInto(fd, &text, "", limit);
  return text;
}

// Both pipes to their ends at once, so that a child filling one of them never stalls on it.
inline void ReadBoth(int outFd, std::string* out, int errFd, std::string* err,
                     std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd p[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* text[2] = {out, err};
  char buf[4096];
  while ((p[0].fd >= 0 || p[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
    if (poll(p, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (p[i].fd < 0 || p[i].revents == 0) continue;
      const ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n <= 0) {
        p[i].fd = -1;  // poll skips it from now on
      } else {
        text[i]->append(buf, static_cast<std::size_t>(n));
      }
    }
  }
}

inline Result Decode(int status, Result r) {
  r.exited = WIFEXITED(status);
  if (r.exited) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

// The command that runs the built programs when they are built for another architecture (a
// cross build's tests run under qemu-user), empty when they run natively.
inline const std::vector<std::string>& Emulator() {
#ifdef HASHBENCH_EMULATOR
  static const std::vector<std::string> emulator{HASHBENCH_EMULATOR};
#else
  static const std::vector<std::string> emulator;
#endif
  return emulator;
}

// Under emulation the tests and the program run inside the emulator, so what depends on the
// process's own memory and loader (a limit on its address space, LD_PRELOAD, /proc/self/pagemap)
// meets the emulator's instead.
inline bool UnderEmulation() { return !Emulator().empty(); }

// The class, byte order and machine from the ELF header of the file at Path; empty for a file
// that is not ELF or cannot be read.
inline std::string ElfMachine(const char* path) {
  char header[20];
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return "";
  const bool read = pread(fd, header, sizeof header, 0) == sizeof header;
  close(fd);
  if (!read || std::memcmp(header, "\x7f" "ELF", 4) != 0) return "";
  return std::string(header + 4, 2) + std::string(header + 18, 2);
}

// Programs built for the target (those of the test's own machine: the emulator shows the test's
// executable as /proc/self/exe) run through the emulator; the host's own, a shell, as they are.
inline bool ThroughEmulator(const std::string& program) {
  if (!UnderEmulation()) return false;
  const std::string machine = ElfMachine(program.c_str());
  return !machine.empty() && machine == ElfMachine("/proc/self/exe");
}

// In a forked child: the test's own signal settings must not leak in (the program has to cope
// by itself), then Env is added and argv[0] takes over, through the emulator if it needs it.
[[noreturn]] inline void Exec(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  if (ThroughEmulator(argv[0])) {
    for (const auto& a : Emulator()) args.push_back(const_cast<char*>(a.c_str()));
  }
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(126);
}

// The child's status; a child still running after the limit is killed, so no test hangs.
inline int WaitOrKill(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  return status;
}

// Capture: a pipe that the test reads. File: a regular file, read after the exit.
enum class Stdout { Capture, File, DevFull, Closed, PipeWithoutReader };

// A resource limit of the child (setrlimit's resource and its soft and hard value).
struct Limit {
  int resource;
  rlim_t value;
};

// Runs argv[0] with stdin from Input (written through a pipe, then closed; empty = end of input
// at once; none = a closed descriptor), stdout as chosen and stderr captured. Env entries are
// added to the environment, and Limits set.
inline Result Run(const std::vector<std::string>& argv, Stdout mode = Stdout::Capture,
                  const std::optional<std::string>& input = "", const std::vector<std::string>& env = {},
                  const std::vector<Limit>& limits = {}) {
  // A failure of the test's own set-up: not exited, and err says why.
  auto failed = [](const char* call) {
    Result r;
    r.err = std::string("process::Run: ") + call + " failed: " + std::strerror(errno);
    return r;
  };
  int in[2], out[2], err[2], setup[2];
  if (pipe(in) || pipe(out) || pipe(err)) return failed("pipe");
  // The child's set-up failures come back through this pipe; exec closes it.
  if (pipe2(setup, O_CLOEXEC)) return failed("pipe2");
  int noReader[2] = {-1, -1};
  if (mode == Stdout::PipeWithoutReader && pipe(noReader)) return failed("pipe");
  char fileName[] = "/tmp/hashbench-stdout-XXXXXX";
  const int file = mode == Stdout::File ? mkstemp(fileName) : -1;
  if (mode == Stdout::File && file < 0) return failed("mkstemp");
  const pid_t pid = fork();
  if (pid < 0) return failed("fork");
  if (pid == 0) {
    auto check = [&](bool ok, const char* call) {
      if (ok) return;
      const int error = errno;
      (void)!write(setup[1], call, std::strlen(call));
      (void)!write(setup[1], &error, sizeof error);
      _exit(127);
    };
    check(dup2(err[1], 2) == 2, "dup2 of stderr");
    // Standard output before standard input: opening /dev/full must not take descriptor 0 when
    // the input is to be closed.
    switch (mode) {
      case Stdout::Capture: check(dup2(out[1], 1) == 1, "dup2 of stdout"); break;
      case Stdout::File: check(dup2(file, 1) == 1, "dup2 of stdout"); break;
      case Stdout::DevFull: {
        const int full = open("/dev/full", O_WRONLY);
        check(full >= 0, "open /dev/full");
        check(dup2(full, 1) == 1, "dup2 of stdout");
        break;
      }
      case Stdout::Closed: close(1); break;
      case Stdout::PipeWithoutReader:
        close(noReader[0]);
        check(dup2(noReader[1], 1) == 1, "dup2 of stdout");
        break;
    }
    if (input) {
      check(dup2(in[0], 0) == 0, "dup2 of stdin");
    } else {
      close(0);
    }
    for (const Limit& l : limits) {
      const rlimit value{l.value, l.value};
      check(setrlimit(l.resource, &value) == 0, "setrlimit");
    }
    for (int fd = 3; fd < 256; ++fd)
      if (fd != setup[1]) close(fd);
    Exec(argv, env);
  }
  close(setup[1]);
  std::string setupError;
  {
    char buf[256];
    ssize_t n;
    while ((n = read(setup[0], buf, sizeof buf)) > 0) setupError.append(buf, static_cast<std::size_t>(n));
  }
  close(setup[0]);
  if (!setupError.empty()) {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], noReader[0], noReader[1], file})
      if (fd >= 0) close(fd);
    if (file >= 0) unlink(fileName);
    waitpid(pid, nullptr, 0);
    int error = 0;
    if (setupError.size() > sizeof error) {
      std::memcpy(&error, setupError.data() + setupError.size() - sizeof error, sizeof error);
      setupError.resize(setupError.size() - sizeof error);
    }
    errno = error;
    return failed(setupError.c_str());
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (noReader[0] >= 0) {
    close(noReader[0]);
    close(noReader[1]);
  }
  signal(SIGPIPE, SIG_IGN);  // the program may be gone before it reads its input
  if (input && !input->empty()) (void)!write(in[1], input->data(), input->size());
  close(in[1]);
  Result r;
  ReadBoth(out[0], &r.out, err[0], &r.err);
  close(out[0]);
  close(err[0]);
  r = Decode(WaitOrKill(pid), r);
  if (file >= 0) {
    lseek(file, 0, SEEK_SET);
    r.out = ReadAll(file);
    close(file);
    unlink(fileName);
  }
  return r;
}

// The program on a pseudo-terminal in raw mode, so that its bytes arrive as it writes them.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    termios raw{};
    cfmakeraw(&raw);
    pid_ = forkpty(&master_, nullptr, &raw, nullptr);
    if (pid_ == 0) Exec(argv, env);
  }
  ~Terminal() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads what the program writes until Text has appeared or the program's side is closed.
  const std::string& ReadUntil(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(120)) {
    ReadInto(master_, &screen_, text, limit);
    return screen_;
  }
  bool Type(const std::string& keys) {
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // Still running (no exit status yet)?
  bool Running() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    reaped_ = true;
    status_ = status;
    return false;
  }
  Result Wait() {
    if (!reaped_) {
      status_ = WaitOrKill(pid_);
      reaped_ = true;
    }
    Result r;
    r.out = screen_;
    return Decode(status_, r);
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string screen_;
};

}  // namespace process
