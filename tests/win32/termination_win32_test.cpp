// dist/hashbench.exe under Wine stopped by a crash in a DLL or by Ctrl+C, and writing to a full
// non-blocking pipe: the lines already measured are kept, whole.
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

// The unhandled exception's code is the exit status (Linux sees its low byte).
TEST(Win32Termination, ACrashInADllKeepsTheFinishedPassesAndNamesTheRow) {
  const struct {
    const char* what;
    int exitCode;
    const char* err;
  } cases[] = {
      {"segv", 0x05, "hashbench: exception 0xC0000005 (access violation) in the row zlib1.dll\r\n"},
      {"ill", 0x1D, "hashbench: exception 0xC000001D (illegal instruction) in the row zlib1.dll\r\n"},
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

// Wine turns SIGINT into Ctrl+C for the program: STATUS_CONTROL_C_EXIT (0xC000013A), never 0.
TEST(Win32Termination, CtrlCKeepsTheMeasuredLinesAndEndsWithControlCExit) {
  const FaultingFolder folder;
  const kept::TempFile marker(/*create=*/false), out, err;
  const int outFd = open(out.Path().c_str(), O_WRONLY);
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid = kept::Start(folder.Argv(),
                                {"STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=wait", "STANDIN_MARKER=" + marker.Path()},
                                outFd, errFd);
  close(outFd);
  close(errFd);
  const bool waiting = kept::WaitForFile(marker.Path(), pid);
  if (waiting) kill(pid, SIGINT);
  const process::Result r = process::Decode(process::WaitOrKill(pid), {});
  ASSERT_TRUE(waiting) << err.Read();
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0x3A);
  EXPECT_EQ(err.Read(), "");
  kept::ExpectPassesThen(out.Read(), 4, kept::Pass5BeforeZlib1());
}

// A full pipe made non-blocking by another process: Wine's WriteFile waits for the reader.
TEST(Win32Termination, AFullNonBlockingPipeThatDrainsGetsTheWholeReport) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  std::size_t filled = 0;
  const std::string chunk(4096, 'f');
  for (ssize_t n; (n = write(fds[1], chunk.data(), chunk.size())) > 0;) filled += static_cast<std::size_t>(n);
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
