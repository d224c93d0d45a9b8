// What a run cut short must leave behind, and a program started in the background.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "tests/process.h"
#include "tests/report.h"

namespace kept {

// Every hash of the pass is that of pass.size zero bytes, by each row's independent reference.
inline void ExpectHashesOfZeros(const report::Pass& pass) {
  SCOPED_TRACE("pass of " + std::to_string(pass.size) + " bytes");
  ASSERT_EQ(pass.rows.size(), rows::ReportRowCount);
  std::size_t r = 0;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
    EXPECT_EQ(pass.rows[r++].hash, static_cast<uint32_t>(rows::ReferenceHashOfZeros(row.info.reference, pass.size)))
        << row.info.label;
  });
}

// Text is whole CR LF lines: complete passes with right hashes, then the start of a pass.
inline void ExpectWholeLines(const std::string& text) {
  report::Report r;
  ASSERT_TRUE(report::Parse(text, &r)) << "[" << text.substr(text.size() > 80 ? text.size() - 80 : 0) << "]";
  for (const auto& pass : r.passes) ExpectHashesOfZeros(pass);
  EXPECT_TRUE(report::IsStartOfPass(r.tail)) << text;
}

// The lines a run stopped in the row "zlib1.dll" of pass 5 has produced: four passes, then these.
inline const std::vector<std::string>& Pass5BeforeZlib1() {
  static const std::vector<std::string> lines = {"header", "", "pascal", "assembler", "crc32cfast", "", "libcrc32.dll"};
  return lines;
}

// Text is Passes complete passes with right hashes, then lines with exactly Tail's labels
// ("header": a pass's header; "": an empty line).
inline void ExpectPassesThen(const std::string& text, std::size_t passes, const std::vector<std::string>& tail) {
  report::Report r;
  ASSERT_TRUE(report::Parse(text, &r)) << text;
  ASSERT_EQ(r.passes.size(), passes) << text;
  for (const auto& pass : r.passes) ExpectHashesOfZeros(pass);
  ASSERT_EQ(r.tail.size(), tail.size()) << text;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    report::Row row;
    if (tail[i] == "header") {
      EXPECT_NE(report::HeaderSize(r.tail[i]), 0u) << r.tail[i];
    } else if (tail[i].empty()) {
      EXPECT_EQ(r.tail[i], "");
    } else {
      EXPECT_TRUE(report::ParseRow(r.tail[i], tail[i], &row));
    }
  }
}

// The calls of the stand-in crc32 before the warm-up call of pass 5: four passes of one warm-up
// and 1000 timed calls each.
inline std::string Pass5FirstCall() { return std::to_string(4 * 1001 + 1); }

// Argv started in the background with its input at its end (or on In), stdout on Out and stderr
// on Err; Ignore: signals it starts with ignored; Block: signals it starts with blocked. Returns
// the process id.
inline pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out, int err,
                   const std::vector<int>& ignore = {}, const std::vector<int>& block = {}, int in = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (in < 0) in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  for (int fd = 3; fd < 256; ++fd) close(fd);
  for (int s : ignore) signal(s, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int s : block) sigaddset(&blocked, s);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  process::Exec(argv, env);
}

// Waits until the file Path exists (true) or the process Pid has ended or a minute has passed.
inline bool WaitForFile(const std::string& path, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  struct stat st {};
  while (stat(path.c_str(), &st) != 0) {
    if (std::chrono::steady_clock::now() > deadline || kill(pid, 0) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Waits until the child Pid is stopped (true); false when it has ended instead (it is reaped) or
// has not stopped within a minute (it is killed).
inline bool WaitForStop(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  for (pid_t seen; (seen = waitpid(pid, &status, WNOHANG | WUNTRACED)) == 0;) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFSTOPPED(status);
}

// A file on a full file system: a tmpfs of one page (FullFileSystemSize bytes) in a mount
// namespace of its own, holding Before bytes of 'x' when the shell command Command runs with the
// file's path in $OUT. Result: Command's exit code and standard error, and the file's content as
// out. False (with Why) where no mount namespace can be made.
constexpr std::size_t FullFileSystemSize = 4096;
// The longest line of a report ("Data size = 51200 bytes" is shorter), with its CR LF: at most
// this much is cut from a file that ends in a torn line.
constexpr std::size_t LongestLine = 39;

inline bool CanMountTmpfs(std::string* why) {
  if (process::Run({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                    "mount -t tmpfs hashbench-probe /mnt"})
          .exitCode == 0)
    return true;
  *why = "no mount namespace with a tmpfs here (needs CAP_SYS_ADMIN)";
  return false;
}

inline process::Result OnAFullFileSystem(std::size_t before, const std::string& command) {
  char dir[] = "/tmp/hashbench-full-XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string out = std::string(dir) + "/out";
  const std::string script = "mount -t tmpfs -o size=" + std::to_string(FullFileSystemSize) + " hashbench-full '" +
                             dir + "' || exit 99; OUT='" + out + "'; printf '" + std::string(before, 'x') +
                             "' >\"$OUT\"; " + command + "; status=$?; cat \"$OUT\"; exit $status";
  const process::Result r = process::Run({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script});
  rmdir(dir);
  return r;
}

// A shell word: Text in single quotes.
inline std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A pipe that another process made non-blocking (the flag belongs to the pipe, not to a
// descriptor) and filled: a program that writes to it first meets EAGAIN. Filled: the bytes, all
// 'f', that come out of it before the program's.
struct FullPipe {
  int read = -1;
  int write = -1;
  std::size_t filled = 0;
};
inline FullPipe FullNonBlockingPipe() {
  FullPipe p;
  int fds[2];
  if (pipe(fds) != 0) return p;
  p.read = fds[0];
  p.write = fds[1];
  fcntl(p.write, F_SETFL, fcntl(p.write, F_GETFL) | O_NONBLOCK);
  const std::string chunk(4096, 'f');
  for (ssize_t n; (n = ::write(p.write, chunk.data(), chunk.size())) > 0;) p.filled += static_cast<std::size_t>(n);
  return p;
}

// Whether the process sleeps in a kernel function whose name contains What (from /proc).
inline bool WaitsIn(pid_t pid, const std::string& what) {
  const int fd = open(("/proc/" + std::to_string(pid) + "/wchan").c_str(), O_RDONLY);
  if (fd < 0) return false;
  char text[64] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return n > 0 && std::string(text).find(what) != std::string::npos;
}

// A temporary file's name, removed afterwards (created empty when Create).
class TempFile {
 public:
  explicit TempFile(bool create = true) {
    const int fd = mkstemp(path_);
    if (fd >= 0) close(fd);
    if (!create) unlink(path_);
  }
  ~TempFile() { unlink(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  std::string Path() const { return path_; }
  std::string Read() const {
    const int fd = open(path_, O_RDONLY);
    if (fd < 0) return "";
    std::string text = process::ReadAll(fd);
    close(fd);
    return text;
  }

 private:
  char path_[40] = "/tmp/hashbench-kept-XXXXXX";
};

}  // namespace kept
