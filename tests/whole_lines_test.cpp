// The built program's output when the system takes only part of a write, or is not ready to take
// any: only whole lines ever reach it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/kept_output.h"
#include "tests/process.h"

namespace {

const std::string Binary = HASHBENCH_BINARY;
using kept::LongestLine;

// A write that fails after N bytes in all (a whole report has about 3,950), the last of them taken by a short write: the file
// ends at the last line end before N. A failure is a failure (ENOSPC: the error line cannot go out
// either), whether it is an error or a write that takes nothing.
TEST(PartialWrite, FailingAfterNBytesLeavesWholeLinesOnly) {
  if (process::UnderEmulation()) GTEST_SKIP() << "a preloaded library would meet the emulator's loader";
  const struct {
    const char* errnoValue;
    const char* err;
  } failures[] = {{"28", "hashbench: unhandled EInOutError: Disk full\r\n"},
                  {"0", "hashbench: unhandled EInOutError: I/O error 5\r\n"}};
  for (const auto& f : failures) {
    for (const long n : {1L, 20L, 1000L, 2047L, 3000L, 3800L}) {
      SCOPED_TRACE("WRITE_FAIL_ERRNO=" + std::string(f.errnoValue) + ", after " + std::to_string(n) + " bytes");
      const process::Result r = process::Run(
          {Binary}, process::Stdout::File, "",
          {"LD_PRELOAD=" FAILING_WRITE, "ASAN_OPTIONS=verify_asan_link_order=0",
           "WRITE_FAIL_AFTER=" + std::to_string(n), std::string("WRITE_FAIL_ERRNO=") + f.errnoValue});
      ASSERT_TRUE(r.exited) << "signal " << r.signal;
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.err, f.err);
      EXPECT_LE(r.out.size(), static_cast<std::size_t>(n));
      EXPECT_LT(static_cast<std::size_t>(n) - r.out.size(), LongestLine) << "more than the torn line was cut";
      kept::ExpectWholeLines(r.out);
    }
  }
}

// A file system that is full: appended to a file that already has Before bytes, the program's
// part ends at a line end.
TEST(PartialWrite, AFullFileSystemLeavesWholeLinesOnly) {
  std::string why;
  if (!kept::CanMountTmpfs(&why)) GTEST_SKIP() << why;
  std::string program;
  for (const auto& part : process::Emulator()) program += kept::Quoted(part) + " ";
  program += kept::Quoted(Binary) + " >>\"$OUT\" </dev/null";
  for (const std::size_t before : {1000u, 3000u}) {
    SCOPED_TRACE(std::to_string(before) + " bytes in the file before");
    const process::Result r = kept::OnAFullFileSystem(before, program);
    ASSERT_TRUE(r.exited);
    ASSERT_NE(r.exitCode, 99) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "hashbench: unhandled EInOutError: Disk full\r\n");
    ASSERT_EQ(r.out.substr(0, before), std::string(before, 'x'));
    EXPECT_GT(r.out.size(), kept::FullFileSystemSize - LongestLine) << "more than the torn line was cut";
    kept::ExpectWholeLines(r.out.substr(before));
  }
}

// Another process made the pipe non-blocking (the flag belongs to the pipe, not to a descriptor)
// and it is full when the program first writes: the program waits for the reader instead of
// failing, and the report is whole.
TEST(NonBlockingOutput, AFullPipeThatDrainsGetsTheWholeReport) {
  const kept::FullPipe pipe = kept::FullNonBlockingPipe();
  ASSERT_GE(pipe.read, 0);
  ASSERT_EQ(errno, EAGAIN);
  const int fds[2] = {pipe.read, pipe.write};
  const std::size_t filled = pipe.filled;
  const kept::TempFile err;
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid = kept::Start({Binary}, {}, fds[1], errFd);
  close(fds[1]);
  close(errFd);
  // Drain once the program waits on the full pipe (or has ended: the failure this is about),
  // or after a minute.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool ended = false;
  while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && !kept::WaitsIn(pid, "poll") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string text = process::ReadAll(fds[0], std::chrono::seconds(60));
  close(fds[0]);
  if (!ended) status = process::WaitOrKill(pid);
  const process::Result r = process::Decode(status, {});
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0) << err.Read();
  EXPECT_EQ(err.Read(), "");
  ASSERT_GE(text.size(), filled);
  EXPECT_EQ(text.substr(0, filled), std::string(filled, 'f'));
  report::Report rep;
  ASSERT_TRUE(report::Parse(text.substr(filled), &rep));
  EXPECT_EQ(rep.passes.size(), 10u);
  EXPECT_EQ(rep.tail, (std::vector<std::string>{"", "Press Enter to exit..."}));
  for (const auto& pass : rep.passes) kept::ExpectHashesOfZeros(pass);
}

}  // namespace
