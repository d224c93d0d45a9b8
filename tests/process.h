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
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace process {

struct Result {
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
  std::string out, err;
};

// Appends what each descriptor delivers to its text, all of them at once so that a child that
// fills one pipe never stalls on it, until each has reached its end (the writer's side is gone;
// EIO on a terminal once the program has gone), Marker appears in the first one's text (an empty
// Marker: never), or the time is up.
inline void ReadInto(std::initializer_list<std::pair<int, std::string*>> sources, const std::string& marker,
                     std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<pollfd> p;
  std::vector<std::string*> text;
  for (const auto& [fd, t] : sources) {
    p.push_back({fd, POLLIN, 0});
    text.push_back(t);
  }
  char buf[4096];
  auto open = [&] {
    for (const pollfd& q : p)
      if (q.fd >= 0) return true;
    return false;
  };
  while (open() && (marker.empty() || text[0]->find(marker) == std::string::npos) &&
         std::chrono::steady_clock::now() < deadline) {
    if (poll(p.data(), p.size(), 1000) <= 0) continue;
    for (std::size_t i = 0; i < p.size(); ++i) {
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

inline std::string ReadAll(int fd, std::chrono::seconds limit = std::chrono::seconds(120)) {
  std::string text;
  ReadInto({{fd, &text}}, "", limit);
  return text;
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
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, setup[2] = {-1, -1}, noReader[2] = {-1, -1};
  char fileName[] = "/tmp/hashbench-stdout-XXXXXX";
  int file = -1;
  // A failure of the test's own set-up: not exited, and err says why; nothing stays open.
  auto failed = [&](const char* call) {
    Result r;
    r.err = std::string("process::Run: ") + call + " failed: " + std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], setup[0], setup[1], noReader[0], noReader[1], file})
      if (fd >= 0) close(fd);
    if (file >= 0) unlink(fileName);
    return r;
  };
  if (pipe(in) || pipe(out) || pipe(err)) return failed("pipe");
  // The child's set-up failures come back through this pipe; exec closes it.
  if (pipe2(setup, O_CLOEXEC)) return failed("pipe2");
  if (mode == Stdout::PipeWithoutReader && pipe(noReader)) return failed("pipe");
  if (mode == Stdout::File && (file = mkstemp(fileName)) < 0) return failed("mkstemp");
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
  setup[1] = -1;
  std::string setupError;
  {
    char buf[256];
    ssize_t n;
    while ((n = read(setup[0], buf, sizeof buf)) > 0) setupError.append(buf, static_cast<std::size_t>(n));
  }
  if (!setupError.empty()) {
    waitpid(pid, nullptr, 0);
    int error = 0;
    if (setupError.size() > sizeof error) {
      std::memcpy(&error, setupError.data() + setupError.size() - sizeof error, sizeof error);
      setupError.resize(setupError.size() - sizeof error);
    }
    errno = error;
    return failed(setupError.c_str());
  }
  close(setup[0]);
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
  ReadInto({{out[0], &r.out}, {err[0], &r.err}}, "", std::chrono::seconds(120));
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
    ReadInto({{master_, &screen_}}, text, limit);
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
