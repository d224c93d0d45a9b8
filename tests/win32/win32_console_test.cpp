// dist/hashbench.exe on a console: a pseudo-terminal the test opens, with the prefix's Wine
// server started on it (tests/wine.sh does that when standard input is a terminal).
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "tests/win32/wine_run.h"

namespace {

// The text of the lines as Wine's console shows them: without its escape sequences (it hides
// and shows the cursor around each write) and with one CR before each LF (the terminal's own
// LF to CR LF comes on top of the program's CR LF).
std::string ScreenText(const std::string& screen) {
  static const std::regex escape("\x1b\\[[0-9;?]*[A-Za-z]|\x1b\\][^\x07]*\x07");
  static const std::regex lineEnd("\r+\n");
  return std::regex_replace(std::regex_replace(screen, escape, ""), lineEnd, "\r\n");
}

TEST(Win32Console, OnATerminalEachLineIsShownAndThePromptWaitsForEnter) {
  process::Terminal terminal(wine::Command(wine::Dist));
  ASSERT_TRUE(terminal.started());
  const std::string prompt = "Press Enter to exit...";
  const std::string& screen = terminal.ReadUntil(prompt + "\r");
  // The prompt's line end is on the screen once "\r" is.
  std::string text = ScreenText(screen);
  ASSERT_NE(text.find(prompt), std::string::npos) << screen;
  text.resize(text.find(prompt) + prompt.size());
  wine::ExpectCompleteReport(text + "\r\n");

  // Still there a second later, waiting for its line.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(terminal.Running()) << "the program did not wait for Enter";
  ASSERT_TRUE(terminal.Type("\r"));
  const process::Result r = terminal.Wait();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
