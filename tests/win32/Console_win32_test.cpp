// The Windows console device and error texts, over real files, pipes and handles.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/Console.h"
#include "runtime/Exceptions.h"

namespace {

TEST(InOutErrorMessage, WindowsCodes) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "File not found"},        {ERROR_PATH_NOT_FOUND, "Invalid filename"},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"}, {ERROR_ACCESS_DENIED, "File access denied"},
      {ERROR_DISK_FULL, "Disk full"},                  {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_INVALID_HANDLE, "I/O error 6"},           {ERROR_NO_DATA, "I/O error 232"},
      {ERROR_PIPE_NOT_CONNECTED, "I/O error 233"},     {28, "I/O error 28"},  // ENOSPC's number is no disk-full here
  };
  for (const auto& c : cases) EXPECT_EQ(EInOutError(c.code).Message(), c.text) << c.code;
}

// Output and Input attached to descriptors of the test's own, put back afterwards.
class Win32ConsoleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Output.Assign(1);
    Input.Assign(0);
  }
  // A descriptor of the C runtime for a Windows handle (the console uses only the handle).
  static int Fd(HANDLE Handle) { return _open_osfhandle(reinterpret_cast<intptr_t>(Handle), _O_BINARY); }
};

TEST_F(Win32ConsoleTest, AFileGetsTheBytesExactlyWithCrLf) {
  char path[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(".", "hb", 0, path), 0u);
  const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const int fd = Fd(file);
  EXPECT_FALSE(PlatformConsoleDevice().IsTerminal(fd));
  Output.Assign(fd);
  const std::string big(10000, 'x');  // past the buffer: written in more than one block
  Output.WriteLn("Data size = 1 bytes");
  Output.WriteLn();
  Output.WriteLn(big);
  Output.Flush();
  std::string back(20000, '\0');
  DWORD got = 0;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(file, back.data(), static_cast<DWORD>(back.size()), &got, nullptr));
  back.resize(got);
  EXPECT_EQ(back, "Data size = 1 bytes\r\n\r\n" + big + "\r\n");
  _close(fd);
}

TEST_F(Win32ConsoleTest, ReadLnTakesOneLineAndAGoneWriterIsTheEndOfInput) {
  HANDLE reader, writer;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  const std::string input = "first\r\nsecond";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, input.data(), static_cast<DWORD>(input.size()), &written, nullptr));
  CloseHandle(writer);
  const int fd = Fd(reader);
  Input.Assign(fd);
  Input.ReadLn();
  char next = 0;
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(reader, &next, 1, &got, nullptr));
  EXPECT_EQ(next, 's');  // nothing after the line was taken
  EXPECT_NO_THROW(Input.ReadLn());  // "econd", then ERROR_BROKEN_PIPE
  EXPECT_NO_THROW(Input.ReadLn());  // and again at the end
  _close(fd);
}

TEST_F(Win32ConsoleTest, FailedWritesRaiseWithWindowsCodes) {
  HANDLE reader, writer;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  CloseHandle(reader);
  const int fd = Fd(writer);
  Output.Assign(fd);
  Output.WriteLn("no reader");
  try {
    Output.Flush();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    // ERROR_NO_DATA on Windows, ERROR_PIPE_NOT_CONNECTED under Wine.
    EXPECT_TRUE(e.ErrorCode() == ERROR_NO_DATA || e.ErrorCode() == ERROR_PIPE_NOT_CONNECTED) << e.ErrorCode();
  }
  _close(fd);

  Output.Assign(250);  // no such descriptor: INVALID_HANDLE_VALUE
  Output.WriteLn("nowhere");
  EXPECT_THROW(
      try { Output.Flush(); } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "I/O error 6");
        throw;
      },
      EInOutError);
}

// NUL is a character device but no console: block-buffered like a file.
TEST_F(Win32ConsoleTest, NulIsNoTerminal) {
  const HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(nul), static_cast<DWORD>(FILE_TYPE_CHAR));
  const int fd = Fd(nul);
  EXPECT_FALSE(PlatformConsoleDevice().IsTerminal(fd));
  _close(fd);
}

}  // namespace
