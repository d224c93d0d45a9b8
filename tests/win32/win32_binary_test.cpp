// dist/hashbench.exe of the Windows build, run under Wine as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "tests/process.h"
#include "tests/report.h"

namespace {

namespace fs = std::filesystem;

const std::string Dist = WIN32_DIST;
const char* const Dlls[] = {"libcrc32.dll", "zlib1.dll", "libzlib1.dll", "CityHash.dll"};

// The program in Folder, under Wine with the build's prefix.
process::Result RunExe(const std::string& folder, process::Stdout mode, const std::optional<std::string>& input = "") {
  return process::Run({WINE_SH, WINE_PREFIX, folder + "/hashbench.exe"}, mode, input);
}

void ExpectCompleteReport(const std::string& text) {
  report::Report r;
  ASSERT_TRUE(report::Parse(text, &r));  // the layout, CR LF at every line end
  ASSERT_EQ(r.passes.size(), 10u) << text;
  EXPECT_EQ(r.tail, report::Prompt());
  for (const auto& pass : r.passes) {
    SCOPED_TRACE("pass of " + std::to_string(pass.size) + " bytes");
    EXPECT_GE(pass.size, 1u);
    EXPECT_LE(pass.size, 51200u);
    ASSERT_EQ(pass.rows.size(), rows::ReportRowCount);
    // Every hash is that of pass.size zero bytes, by each row's independent reference.
    std::size_t r = 0;
    rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
      EXPECT_EQ(pass.rows[r++].hash, static_cast<uint32_t>(rows::ReferenceHashOfZeros(row.info.reference, pass.size)))
          << row.info.label;
    });
  }
}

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

// A copy of dist/ in a fresh directory, removed afterwards.
class Folder {
 public:
  Folder() {
    char name[] = "/tmp/hashbench-win32-XXXXXX";
    path_ = mkdtemp(name);
    fs::copy(Dist, path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Windows' loader and Wine refuse to start the program: nothing at all is written.
TEST(Win32Exe, EachDllMissingStopsItBeforeItWrites) {
  for (const char* dll : Dlls) {
    SCOPED_TRACE(dll);
    const Folder folder;
    ASSERT_TRUE(fs::remove(folder.path() + "/" + dll));
    const process::Result r = RunExe(folder.path(), process::Stdout::Capture);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
  }
}

// Wine binds a missing entry point to a stub; the program's own check stops it first, with one
// line naming the DLL and the entry point.
TEST(Win32Exe, ADllWithoutItsEntryPointStopsItBeforeItWrites) {
  const struct {
    const char* dll;
    const char* entryPoint;
  } cases[] = {{"libcrc32.dll", "crc32"}, {"zlib1.dll", "crc32"}, {"libzlib1.dll", "crc32"},
               {"CityHash.dll", "CityHash32"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dll);
    const Folder folder;
    const std::string standin = std::string(WIN32_STANDINS) + "/" + fs::path(c.dll).stem().string() + "/" + c.dll;
    fs::copy_file(standin, folder.path() + "/" + c.dll, fs::copy_options::overwrite_existing);
    const process::Result r = RunExe(folder.path(), process::Stdout::Capture);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("hashbench: the entry point ") + c.entryPoint + " is missing from " + c.dll + "\r\n");
  }
}

}  // namespace
