// dist/hashbench.exe of the Windows build, run under Wine as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "tests/win32/wine_run.h"

namespace {

namespace fs = std::filesystem;
using wine::Dist;
using wine::ExpectCompleteReport;
using wine::Folder;
using wine::RunExe;

struct EntryPoint {
  const char* dll;
  const char* name;
};

// Every entry point the program imports, from the list that makes the import libraries.
constexpr EntryPoint EntryPoints[] = {
#include "EntryPoints.inc"
};

TEST(Win32Exe, AtTheEndOfInputToAFile) {
  const process::Result r = RunExe(Dist, process::Stdout::File);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  ExpectCompleteReport(r.out);
}

TEST(Win32Exe, ALineOnStandardInputToAPipe) {
  for (const char* line : {"\r\n", "\n"}) {
    const process::Result r = RunExe(Dist, process::Stdout::Capture, line);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    ExpectCompleteReport(r.out);
  }
}

// The first failed write ends the run: exit code 1 and one line on standard error.
TEST(Win32Exe, OutputThatCannotBeWritten) {
  const struct {
    process::Stdout mode;
    const char* err;
  } cases[] = {
      // Windows gives ERROR_NO_DATA (232), Wine ERROR_PIPE_NOT_CONNECTED (233).
      {process::Stdout::PipeWithoutReader, "hashbench: unhandled EInOutError: I/O error 23[23]\r\n"},
      {process::Stdout::DevFull, "hashbench: unhandled EInOutError: Disk full\r\n"},
      // No handle: Wine reuses the descriptor for one of its own, which is no file (6).
      {process::Stdout::Closed, "hashbench: unhandled EInOutError: I/O error 6\r\n"},
  };
  for (const auto& c : cases) {
    const process::Result r = RunExe(Dist, c.mode);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
  }
}

// The whole report is out before the final read fails: ERROR_INVALID_HANDLE on Windows,
// ERROR_INVALID_FUNCTION from the descriptor Wine puts in its place.
TEST(Win32Exe, AClosedStandardInputFailsOnlyTheFinalRead) {
  const process::Result r = RunExe(Dist, process::Stdout::File, std::nullopt);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(std::regex_match(r.err, std::regex("hashbench: unhandled EInOutError: I/O error [16]\r\n"))) << r.err;
  ExpectCompleteReport(r.out);
}

// The list holds the four DLLs and the five entry points (three crc32, CityHash32, CityHash64).
TEST(Win32Exe, TheCasesBelowCoverFourDllsAndFiveEntryPoints) {
  std::set<std::string> dlls;
  for (const EntryPoint& e : EntryPoints) dlls.insert(e.dll);
  EXPECT_EQ(dlls.size(), 4u);
  EXPECT_EQ(std::size(EntryPoints), 5u);
}

// Windows' loader and Wine refuse to start the program: nothing at all is written, and with
// WINEDEBUG=-all Wine says nothing either; Linux sees the exit code 53.
TEST(Win32Exe, EachDllMissingStopsItBeforeItWrites) {
  std::set<std::string> dlls;
  for (const EntryPoint& e : EntryPoints) dlls.insert(e.dll);
  for (const std::string& dll : dlls) {
    SCOPED_TRACE(dll);
    const Folder folder;
    ASSERT_TRUE(fs::remove(folder.path() + "/" + dll));
    const process::Result r = RunExe(folder.path(), process::Stdout::Capture);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 53);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

// Wine binds a missing entry point to a stub; the program's own check stops it first, with one
// line naming the DLL and the entry point. Each stand-in has all of its DLL's other entry points.
TEST(Win32Exe, EachEntryPointMissingStopsItBeforeItWrites) {
  for (const EntryPoint& e : EntryPoints) {
    SCOPED_TRACE(std::string(e.dll) + " without " + e.name);
    const Folder folder;
    const std::string standin = std::string(WIN32_STANDINS) + "/" + e.dll + "-" + e.name + "/" + e.dll;
    fs::copy_file(standin, folder.path() + "/" + e.dll, fs::copy_options::overwrite_existing);
    const process::Result r = RunExe(folder.path(), process::Stdout::Capture);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0xC0000139 & 0xFF);  // Windows' status for it; Linux sees its low byte
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("hashbench: the entry point ") + e.name + " is missing from " + e.dll + "\r\n");
  }
}

}  // namespace
