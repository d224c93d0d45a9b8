// dist/hashbench.exe under Wine stopped by a crash in a DLL or by Ctrl+C, and writing to a full
// non-blocking pipe or a full file system: the lines already measured are kept, whole.
#include <fcntl.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/kept_output.h"
#include "tests/process.h"

namespace {

namespace fs = std::filesystem;

// dist/ with the misbehaving zlib1.dll, in a directory of its own.
class FaultingFolder {
 public:
  FaultingFolder() {
    char name[] = "/tmp/hashbench-win32-faulting-XXXXXX";
    path_ = mkdtemp(name);
    fs::copy(WIN32_DIST, path_);
    fs::copy_file(WIN32_FAULTING_ZLIB1, path_ + "/zlib1.dll", fs::copy_options::overwrite_existing);
  }
  ~FaultingFolder() { fs::remove_all(path_); }
  std::vector<std::string> Argv() const { return {WINE_SH, WINE_PREFIX, path_ + "/hashbench.exe"}; }

 private:
  std::string path_;
};

// The unhandled exception's code is the exit status (Linux sees its low byte); an abort and an
// exit or ExitThread in a library keep the lines too (ExitThread ends no process by itself: 1).
TEST(Win32Termination, ACrashInADllKeepsTheFinishedPassesAndNamesTheRow) {
  const struct {
    const char* what;
    int exitCode;
    const char* err;
  } cases[] = {
      {"segv", 0x05, "hashbench: exception 0xC0000005 (access violation) in the row zlib1.dll\r\n"},
      {"ill", 0x1D, "hashbench: exception 0xC000001D (illegal instruction) in the row zlib1.dll\r\n"},
      // The C runtime's own status for an abort, and a library's exit status.
      {"abrt", 3, "hashbench: SIGABRT (abort) in the row zlib1.dll\r\n"},
      {"exit", 3, "hashbench: exit called in the row zlib1.dll\r\n"},
      {"exitthread", 1, "hashbench: ExitThread called in the row zlib1.dll\r\n"},
  };
  const FaultingFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const process::Result r = process::Run(folder.Argv(), process::Stdout::File, "",
                                           {"STANDIN_AT_CALL=" + kept::Pass5FirstCall(), std::string("STANDIN_DO=") + c.what});
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    kept::ExpectPassesThen(r.out, 4, kept::Pass5BeforeZlib1());
  }
}

// The launcher hands each signal that ends a run to the program as Ctrl+C (Wine's own handling of
// SIGINT): the program writes its lines and ends with STATUS_CONTROL_C_EXIT, and the launcher
// then ends by the signal it got.
TEST(Win32Termination, EachEndingSignalKeepsTheMeasuredLinesAndEndsTheLauncherByIt) {
  const FaultingFolder folder;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    const kept::TempFile marker(/*create=*/false), out, err;
    const int outFd = open(out.Path().c_str(), O_WRONLY);
    const int errFd = open(err.Path().c_str(), O_WRONLY);
    const pid_t pid = kept::Start(folder.Argv(),
                                  {"STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=wait", "STANDIN_MARKER=" + marker.Path()},
                                  outFd, errFd);
    close(outFd);
    close(errFd);
    const bool waiting = kept::WaitForFile(marker.Path(), pid);
    if (waiting) kill(pid, sig);
    const process::Result r = process::Decode(process::WaitOrKill(pid), {});
    ASSERT_TRUE(waiting) << err.Read();
    EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(err.Read(), "");
    kept::ExpectPassesThen(out.Read(), 4, kept::Pass5BeforeZlib1());
  }
}

// A crash while the output is a full pipe that nobody reads: the line naming the row, and the run
// ends with the exception's code within the save's limit instead of waiting for ever.
TEST(Win32Termination, ACrashWhileTheOutputTakesNothingEndsTheRun) {
  const FaultingFolder folder;
  const kept::FullPipe full = kept::FullNonBlockingPipe();
  ASSERT_GE(full.read, 0);
  ASSERT_EQ(fcntl(full.write, F_SETFL, fcntl(full.write, F_GETFL) & ~O_NONBLOCK), 0);
  const kept::TempFile err;
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid =
      kept::Start(folder.Argv(), {"STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=segv"}, full.write, errFd);
  close(full.write);
  close(errFd);
  const process::Result r = process::Decode(process::WaitOrKill(pid, std::chrono::seconds(40)), {});
  close(full.read);
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0x05);
  EXPECT_EQ(err.Read(), "hashbench: exception 0xC0000005 (access violation) in the row zlib1.dll\r\n");
}

// The launcher runs Wine with SIGXFSZ ignored: the file-size limit is a failed write that the
// program reports, not a Wine killed in the middle of a line.
TEST(Win32Termination, TheFileSizeLimitIsAnErrorUnderTheLauncher) {
  const kept::TempFile out;
  const std::string command = "ulimit -f 2; " + kept::Quoted(WINE_SH) + " " + kept::Quoted(WINE_PREFIX) + " " +
                              kept::Quoted(WIN32_DIST "/hashbench.exe") + " </dev/null >" + kept::Quoted(out.Path());
  const process::Result r = process::Run({"/bin/sh", "-c", command});
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("hashbench: unhandled EInOutError: ", 0), 0u) << r.err;
}

// A full file system, appended to (see kept::OnAFullFileSystem). A file that Windows opened
// (as cmd's ">>" does; here append_output.exe) is cut back to its last line end. A standard
// handle that Wine made from a Linux descriptor (the shell's ">>") cannot be cut: Wine refuses
// SetEndOfFile on it (error 6), so the file stays full to its last byte, whole up to its last
// line end.
TEST(Win32Termination, AFullFileSystemLeavesWholeLinesWhereWindowsOpenedTheFile) {
  std::string why;
  if (!kept::CanMountTmpfs(&why)) GTEST_SKIP() << why;
  const std::string wine = kept::Quoted(WINE_SH) + " " + kept::Quoted(WINE_PREFIX) + " ";
  const std::string exe = WIN32_DIST "/hashbench.exe";
  const struct {
    const char* how;
    std::string command;
    bool cut;
  } cases[] = {
      // The Wine server opens the file by name in its own mount namespace, not the tmpfs's: the
      // path goes through the root of the shell, which is in the tmpfs's.
      {"opened by Windows",
       wine + kept::Quoted(WIN32_APPEND_OUTPUT) + " \"Z:/proc/$$/root$OUT\" " + kept::Quoted("Z:" + exe) + " </dev/null",
       true},
      {"opened by Linux", wine + kept::Quoted(exe) + " >>\"$OUT\" </dev/null", false},
  };
  for (const auto& c : cases) {
    for (const std::size_t before : {1000u, 3000u}) {
      SCOPED_TRACE(std::string(c.how) + ", " + std::to_string(before) + " bytes in the file before");
      const process::Result r = kept::OnAFullFileSystem(before, c.command);
      ASSERT_TRUE(r.exited);
      ASSERT_NE(r.exitCode, 99) << r.err;
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(r.err, "hashbench: unhandled EInOutError: Disk full\r\n");
      ASSERT_EQ(r.out.substr(0, before), std::string(before, 'x'));
      const std::string part = r.out.substr(before);
      if (c.cut) {
        EXPECT_GT(r.out.size(), kept::FullFileSystemSize - kept::LongestLine) << "more than the torn line was cut";
        kept::ExpectWholeLines(part);
      } else {
        EXPECT_EQ(r.out.size(), kept::FullFileSystemSize);
        kept::ExpectWholeLines(part.substr(0, part.rfind("\r\n") + 2));
      }
    }
  }
}

// A full pipe made non-blocking by another process: Wine's WriteFile waits for the reader.
TEST(Win32Termination, AFullNonBlockingPipeThatDrainsGetsTheWholeReport) {
  const kept::FullPipe pipe = kept::FullNonBlockingPipe();
  ASSERT_GE(pipe.read, 0);
  const int fds[2] = {pipe.read, pipe.write};
  const std::size_t filled = pipe.filled;
  const kept::TempFile err;
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid = kept::Start({WINE_SH, WINE_PREFIX, WIN32_DIST "/hashbench.exe"}, {}, fds[1], errFd);
  close(fds[1]);
  close(errFd);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // let it meet the full pipe; no timing is checked
  const std::string text = process::ReadAll(fds[0], std::chrono::seconds(60));
  close(fds[0]);
  const process::Result r = process::Decode(process::WaitOrKill(pid), {});
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0) << err.Read();
  ASSERT_GE(text.size(), filled);
  report::Report rep;
  ASSERT_TRUE(report::Parse(text.substr(filled), &rep));
  EXPECT_EQ(rep.passes.size(), 10u);
  EXPECT_EQ(rep.tail, (std::vector<std::string>{"", "Press Enter to exit..."}));
}

}  // namespace
