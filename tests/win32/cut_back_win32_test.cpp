// A torn line cut back from a real file: the system's device, except that it takes N bytes in
// all, the last of them in a short write, and then fails as a full disk does. The file keeps
// what it held before and then ends at the last line end at or before N.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/Console.h"
#include "runtime/Exceptions.h"

namespace {

struct FillingDisk {
  static inline ConsoleDevice system{};
  static inline std::size_t room = 0;
  static int Write(int fd, const char* data, std::size_t size, std::size_t* written) {
    if (fd == 2) return system.Write(fd, data, size, written);
    *written = 0;
    if (room == 0) return ERROR_DISK_FULL;
    const int error = system.Write(fd, data, size < room ? size : room, written);
    room -= *written;
    return error;
  }
};

class CutBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ConsoleDevice system = FillingDisk::system = PlatformConsoleDevice();
    previous_ = SetConsoleDevice({FillingDisk::Write, system.Read, system.IsTerminal, system.CutBack});
  }
  void TearDown() override {
    SetConsoleDevice(previous_);
    Output.Assign(1);
  }

 private:
  ConsoleDevice previous_{};
};

// Lines of different lengths, about 12,000 bytes in all: three blocks and part of a fourth.
std::string Lines() {
  std::string text;
  for (int i = 0; text.size() < 12000; ++i) text += "line " + std::to_string(i) + std::string(i % 37, '.') + "\r\n";
  return text;
}

TEST_F(CutBackTest, AFileThatFillsUpEndsAtALineEnd) {
  const std::string text = Lines();
  const std::size_t firstEnd = text.find('\n') + 1;
  const std::size_t endNearBlock = text.rfind('\n', 4095) + 1;
  for (const std::size_t before : {0u, 100u}) {
    for (const std::size_t n : {std::size_t{1}, firstEnd - 1, firstEnd, firstEnd + 1, endNearBlock, endNearBlock + 1,
                                std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{6000},
                                std::size_t{11999}}) {
      SCOPED_TRACE(std::to_string(before) + " bytes before, full after " + std::to_string(n) + " more");
      char path[MAX_PATH];
      ASSERT_NE(GetTempFileNameA(".", "hb", 0, path), 0u);
      const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      const std::string earlier(before, 'x');
      DWORD done = 0;
      ASSERT_TRUE(WriteFile(file, earlier.data(), static_cast<DWORD>(earlier.size()), &done, nullptr));
      const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
      Output.Assign(fd);
      FillingDisk::room = n;
      int error = 0;
      try {
        for (std::size_t from = 0; from < text.size();) {
          const std::size_t end = text.find("\r\n", from);
          Output.WriteLn(std::string_view(text).substr(from, end - from));
          from = end + 2;
        }
        Output.Flush();
      } catch (const EInOutError& e) {
        error = e.ErrorCode();
      }
      EXPECT_EQ(error, ERROR_DISK_FULL);
      std::string back(before + text.size(), '\0');
      DWORD got = 0;
      SetFilePointer(file, 0, nullptr, FILE_BEGIN);
      ASSERT_TRUE(ReadFile(file, back.data(), static_cast<DWORD>(back.size()), &got, nullptr));
      back.resize(got);
      const std::size_t lastEnd = text.rfind('\n', n - 1);
      EXPECT_EQ(back, earlier + text.substr(0, lastEnd == std::string::npos ? 0 : lastEnd + 1));
      _close(fd);
    }
  }
}

}  // namespace
