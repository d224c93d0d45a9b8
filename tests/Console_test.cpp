#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Format.h"
#include "tests/fake_console.h"

namespace {

// The fake device records every write, so the test sees when bytes go out and in what pieces.
class ConsoleTest : public ::testing::Test {
 protected:
  void Install(bool terminal) { console_.emplace(terminal); }
  std::optional<fake::ScopedConsole> console_;
};

TEST_F(ConsoleTest, TerminalGetsEachLineAsItEndsWithCrLf) {
  Install(/*terminal=*/true);
  Output.WriteLn("Data size");
  Output.WriteLn();
  EXPECT_EQ(fake::Console::out, (std::vector<std::string>{"Data size\r\n", "\r\n"}));
}

TEST_F(ConsoleTest, RedirectedOutputGoesOutInBlocksOfWholeLinesAndBeforeARead) {
  Install(/*terminal=*/false);
  const std::string line(99, 'x');  // 101 bytes with CR LF
  for (int i = 0; i < 40; ++i) Output.WriteLn(line);
  EXPECT_TRUE(fake::Console::out.empty());
  Output.WriteLn(line);  // 4141 bytes would not fit: the 40 lines before it go out
  ASSERT_EQ(fake::Console::out.size(), 1u);
  EXPECT_EQ(fake::Console::out[0], [&] {
    std::string block;
    for (int i = 0; i < 40; ++i) block += line + "\r\n";
    return block;
  }());
  Output.WriteLn("Press Enter to exit...");
  Input.ReadLn();  // the prompt must be out before the program waits
  ASSERT_EQ(fake::Console::out.size(), 2u);
  EXPECT_EQ(fake::Console::out[1], line + "\r\nPress Enter to exit...\r\n");

  // A line longer than the buffer goes out whole, in pieces of the buffer's size.
  const std::string longLine(2 * TextFile::BufferSize, 'y');
  Output.WriteLn(longLine);
  Output.Flush();
  std::string after;
  for (std::size_t i = 2; i < fake::Console::out.size(); ++i) {
    EXPECT_LE(fake::Console::out[i].size(), TextFile::BufferSize);
    after += fake::Console::out[i];
  }
  EXPECT_EQ(after, longLine + "\r\n");
}

TEST_F(ConsoleTest, FailedWriteRaisesAndDropsTheBytes) {
  Install(/*terminal=*/true);
  fake::Console::FailEveryWrite(ENOSPC);
  try {
    Output.WriteLn("lost");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Disk full");
  }
  fake::Console::FailEveryWrite(0);
  Output.WriteLn("next");
  EXPECT_EQ(fake::Console::out, (std::vector<std::string>{"next\r\n"}));
}

// The real device, over pipes and bad descriptors.
class PlatformConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareConsole(); }
  void TearDown() override {
    Output.Assign(1);
    Input.Assign(0);
  }
};

std::string Drain(int fd) {
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

TEST_F(PlatformConsoleTest, ReadLnConsumesOneLineAndNothingAfterIt) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "first\r\nsecond\n";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  Input.Assign(fds[0]);
  Input.ReadLn();
  EXPECT_EQ(Drain(fds[0]), "second\n");
  Input.ReadLn();  // at end of input: returns at once, no error
  close(fds[0]);
}

TEST_F(PlatformConsoleTest, FailuresOfTheSystemCallsRaiseEInOutError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // a pipe without a reader: EPIPE, and no SIGPIPE kills the test
  Output.Assign(fds[1]);
  Output.WriteLn("x");
  try {
    Output.Flush();
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "I/O error 32");
  }
  close(fds[1]);

  const int closed = fds[1];
  Input.Assign(closed);
  try {
    Input.ReadLn();
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "I/O error 9");
  }
}

TEST_F(PlatformConsoleTest, LargeOutputArrivesWholeAndInOrder) {
  char path[] = "/tmp/hashbench-console-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  Output.Assign(fd);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string line = Format("line %d", i);
    Output.WriteLn(line);
    expected += line + "\r\n";
  }
  Output.Flush();
  lseek(fd, 0, SEEK_SET);
  EXPECT_EQ(Drain(fd), expected);
  close(fd);
}

TEST(Format, ATextItCannotMakeIsAnErrorNotAnEmptyText) {
  try {
    const wchar_t notInTheCLocale[] = {0x100, 0};  // no multibyte form: vsnprintf fails
    Format("%ls", notInTheCLocale);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message(), "Format failed");
  }
}

TEST(Format, PadsOnTheLeftAndNeverShortens) {
  EXPECT_EQ(Format("%15s|", "pascal"), "         pascal|");
  EXPECT_EQ(Format("%3s|", "libzlib1.dll"), "libzlib1.dll|");
  EXPECT_EQ(Format("%-8s|", "ab"), "ab      |");
  EXPECT_EQ(IntToStr(-9223372036854775807 - 1), "-9223372036854775808");
  EXPECT_EQ(IntToStr(51200), "51200");
  EXPECT_EQ(IntToHex(0xCBF43926u, 8), "CBF43926");
  EXPECT_EQ(IntToHex(0x1Au, 8), "0000001A");
  EXPECT_EQ(IntToHex(0xABCDEF01u, 2), "ABCDEF01");
}

}  // namespace
