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

// Every entry point the program calls, from the list that makes its loader's table.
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

// The folder as Windows names it: Wine shows the Linux root as drive Z:.
std::string WindowsPath(const std::string& folder) {
  std::string path = "Z:" + folder + "/";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// A copy of a planted DLL in a fresh directory: the current directory of a run, or a folder on
// Wine's PATH.
class PlantedFolder {
 public:
  explicit PlantedFolder(const std::string& dll) {
    char name[] = "/tmp/hashbench-planted-XXXXXX";
    path_ = mkdtemp(name);
    fs::copy_file(std::string(WIN32_PLANTED) + "/" + dll, path_ + "/" + dll);
  }
  ~PlantedFolder() { fs::remove_all(path_); }
  PlantedFolder(const PlantedFolder&) = delete;
  PlantedFolder& operator=(const PlantedFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A program of the folder run from the directory Cwd with Path on Wine's PATH.
process::Result RunFrom(const std::string& cwd, const std::string& path, const std::string& exe,
                        const std::vector<std::string>& args = {}) {
  std::vector<std::string> command = {"/usr/bin/env", "-C", cwd, WINE_SH, WINE_PREFIX, exe};
  command.insert(command.end(), args.begin(), args.end());
  return process::Run(command, process::Stdout::Capture, "", {"WINEPATH=" + WindowsPath(path)});
}

// The program and the suite load their DLLs from their own folder and nowhere else. A DLL of the
// same name in the current directory and in a folder on PATH (each marks on stderr when it is
// loaded) is never loaded: not while the program's own is there, and not when it is missing,
// which stops the program with one line naming the DLL and the folder, before it writes.
TEST(Win32Exe, ADllIsLoadedFromTheProgramsFolderOnly) {
  for (const std::string dll : {"libcrc32.dll", "zlib1.dll", "libzlib1.dll", "CityHash.dll"}) {
    SCOPED_TRACE(dll);
    const PlantedFolder cwd(dll), path(dll);
    const Folder folder;
    const process::Result whole = RunFrom(cwd.path(), path.path(), folder.path() + "/hashbench.exe");
    ASSERT_TRUE(whole.exited) << whole.err;
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.err, "");
    ExpectCompleteReport(whole.out);

    ASSERT_TRUE(fs::remove(folder.path() + "/" + dll));
    const std::string refusal =
        "hashbench: " + dll + " is missing from the program's folder " + WindowsPath(folder.path()) + "\r\n";
    const process::Result r = RunFrom(cwd.path(), path.path(), folder.path() + "/hashbench.exe");
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0xC0000135 & 0xFF);  // Windows' status for a missing DLL; Linux sees its low byte
    EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
    EXPECT_EQ(r.err, refusal);
    if (!fs::exists(Dist + "/hashbench_benchmarks.exe")) continue;
    const process::Result suite =
        RunFrom(cwd.path(), path.path(), folder.path() + "/hashbench_benchmarks.exe", {"--benchmark_list_tests"});
    ASSERT_TRUE(suite.exited) << suite.err;
    EXPECT_EQ(suite.exitCode, 0xC0000135 & 0xFF);
    EXPECT_TRUE(suite.out.empty()) << suite.out.substr(0, 200);
    EXPECT_EQ(suite.err, refusal);
  }
}

// A file of the DLL's name that is no DLL: the same line's kind, and Windows' status for an image
// it cannot load.
TEST(Win32Exe, ADllThatCannotBeLoadedStopsItBeforeItWrites) {
  const Folder folder;
  fs::copy_file(folder.path() + "/README.txt", folder.path() + "/CityHash.dll", fs::copy_options::overwrite_existing);
  const process::Result r = RunExe(folder.path(), process::Stdout::Capture);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.exitCode, 0xC000007B & 0xFF);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "hashbench: CityHash.dll in the program's folder " + WindowsPath(folder.path()) +
                       " cannot be loaded (Windows error 193)\r\n");
}

// Each row calls its own DLL's entry point: with the planted DLLs as the folder's own, each row's
// hash is the value its DLL's entry point returns (FNV-1a of "DLL!entry point").
TEST(Win32Exe, EachRowCallsItsOwnDllsEntryPoint) {
  const auto fnv = [](const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
  };
  const struct {
    const char* label;
    const char* call;
  } rows[] = {
      {"libcrc32.dll", "libcrc32.dll!crc32"},   {"zlib1.dll", "zlib1.dll!crc32"},
      {"libzlib1.dll", "libzlib1.dll!crc32"},   {"CityHash32", "CityHash.dll!CityHash32"},
      {"CityHash64", "CityHash.dll!CityHash64"},
  };
  const Folder folder;
  for (const std::string dll : {"libcrc32.dll", "zlib1.dll", "libzlib1.dll", "CityHash.dll"})
    fs::copy_file(std::string(WIN32_PLANTED) + "/" + dll, folder.path() + "/" + dll, fs::copy_options::overwrite_existing);
  const process::Result r = RunExe(folder.path(), process::Stdout::Capture);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.exitCode, 0);
  report::Report report;
  ASSERT_TRUE(report::Parse(r.out, &report)) << r.out;
  ASSERT_EQ(report.passes.size(), 10u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    bool seen = false;
    for (const auto& line : report.passes[0].rows)
      if (line.label == row.label) {
        seen = true;
        EXPECT_EQ(line.hash, fnv(row.call));
      }
    EXPECT_TRUE(seen);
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
