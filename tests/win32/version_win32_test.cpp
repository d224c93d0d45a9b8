// The files we build carry the project's version, as Windows reads it from their resources.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A string of the file's version resource (U.S. English, Unicode), empty when there is none.
std::string Value(const std::vector<char>& info, const std::string& name) {
  char* value = nullptr;
  UINT size = 0;
  const std::string path = "\\StringFileInfo\\040904b0\\" + name;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &size) || size == 0) return "";
  return std::string(value, size - 1);
}

void ExpectVersionResource(const char* file) {
  const unsigned fields[] = {HASHBENCH_VERSION_FIELDS};
  SCOPED_TRACE(file);
  const std::string path = std::string(HASHBENCH_BUILD_DIR) + "/" + file;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource; error " << GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, fields[0] << 16 | fields[1]);
  EXPECT_EQ(fixed->dwFileVersionLS, fields[2] << 16);
  EXPECT_EQ(fixed->dwFileType, std::string(file).find(".exe") != std::string::npos ? VFT_APP : VFT_DLL);

  EXPECT_EQ(Value(info, "FileVersion"), HASHBENCH_VERSION);
  EXPECT_EQ(Value(info, "ProductVersion"), HASHBENCH_VERSION);
  EXPECT_EQ(Value(info, "ProductName"), "hashbench");
  EXPECT_EQ(Value(info, "OriginalFilename"), file);
  EXPECT_GE(Value(info, "FileDescription").size(), 20u);
}

TEST(VersionResource, EachFileWeBuildNamesItselfAndTheVersion) {
  // zlib1.dll is Debian's build of zlib, not ours.
  for (const char* file : {"hashbench.exe", "libcrc32.dll", "libzlib1.dll", "CityHash.dll"}) ExpectVersionResource(file);
}

// Where the build has the suite (the CMake file leaves the case out otherwise).
TEST(VersionResource, TheSuiteNamesItselfAndTheVersion) { ExpectVersionResource("hashbench_benchmarks.exe"); }

}  // namespace
