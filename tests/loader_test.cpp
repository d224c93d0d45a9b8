// A missing library or entry point stops the program before it writes anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/process.h"

namespace {

const std::string Binary = HASHBENCH_BINARY;

void ExpectDidNotStart(const process::Result& r, const std::string& named) {
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.out, "") << "the program wrote before its libraries were bound";
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
}

TEST(Loading, LibraryWithoutItsEntryPoint) {
  const struct {
    const char* dir;
    const char* entryPoint;
  } cases[] = {{"isal", "crc32_gzip_refl"}, {"z", "crc32"}, {"deflate", "libdeflate_crc32"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    const std::string env = std::string("LD_LIBRARY_PATH=") + STANDIN_DIR + "/" + c.dir;
    ExpectDidNotStart(process::Run({Binary}, process::Stdout::Capture, "", {env}), c.entryPoint);
    // On a terminal every line goes out as it ends, so a program bound lazily would show its
    // first rows before it failed at the first call into the library.
    process::Terminal terminal({Binary}, {env});
    ASSERT_TRUE(terminal.started());
    terminal.ReadUntil("Press Enter to exit...", std::chrono::seconds(60));
    terminal.Type("\r\n");  // should the program have started after all, let it end
    const process::Result onTerminal = terminal.Wait();
    ASSERT_TRUE(onTerminal.exited);
    EXPECT_NE(onTerminal.exitCode, 0);
    // The loader's message, and nothing of the report.
    EXPECT_EQ(onTerminal.out.find("Data size"), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find(c.entryPoint), std::string::npos) << onTerminal.out;
  }
}

TEST(Loading, LibraryMissingAltogether) {
  // A copy of the program that needs a library under a name no system has.
  char dir[] = "/tmp/hashbench-loader-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const struct {
    const char* soname;
    const char* absent;
  } cases[] = {{"libisal.so.2", "libisal-absent.so.2"},
               {"libz.so.1", "libz-absent.so.1"},
               {"libdeflate.so.0", "libdeflate-absent.so.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soname);
    const std::string copy = std::string(dir) + "/hashbench";
    ASSERT_EQ(std::system(("cp '" + Binary + "' '" + copy + "'").c_str()), 0);
    ASSERT_EQ(std::system((std::string(PATCHELF) + " --replace-needed " + c.soname + " " + c.absent +
                           " '" + copy + "'").c_str()),
              0);
    ExpectDidNotStart(process::Run({copy}), c.absent);
    std::remove(copy.c_str());
  }
  rmdir(dir);
}

}  // namespace
