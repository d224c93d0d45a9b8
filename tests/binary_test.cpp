// The built program, run as a user runs it.
#include <absl/hash/internal/city.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/process.h"
#include "tests/reference.h"
#include "tests/report.h"

namespace {

const std::string Binary = HASHBENCH_BINARY;

// Every hash of a pass is the checksum of that many zero bytes, computed here independently.
void ExpectHashesOfZeros(const report::Pass& pass) {
  SCOPED_TRACE("pass of " + std::to_string(pass.size) + " bytes");
  ASSERT_EQ(pass.rows.size(), 8u);
  const uint32_t crc32 = reference::Crc32OfZeros(pass.size);
  for (std::size_t r : {0, 1, 3, 4, 5}) EXPECT_EQ(pass.rows[r].hash, crc32) << pass.rows[r].label;
  EXPECT_EQ(pass.rows[2].hash, reference::Crc32cOfZeros(pass.size));
  const std::string zeros(pass.size, '\0');
  EXPECT_EQ(pass.rows[6].hash, absl::hash_internal::CityHash32(zeros.data(), zeros.size()));
  EXPECT_EQ(pass.rows[7].hash,
            static_cast<uint32_t>(absl::hash_internal::CityHash64(zeros.data(), zeros.size())));
}

void ExpectCompleteReport(const std::string& text) {
  report::Report r;
  ASSERT_TRUE(report::Parse(text, &r));
  ASSERT_EQ(r.passes.size(), 10u) << text;
  EXPECT_EQ(r.tail, report::Prompt());
  for (const auto& pass : r.passes) {
    EXPECT_GE(pass.size, 1u);
    EXPECT_LE(pass.size, 51200u);
    ExpectHashesOfZeros(pass);
  }
}

TEST(Binary, RedirectedRunWithInputAtEnd) {
  const process::Result r = process::Run({Binary});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  ExpectCompleteReport(r.out);
}

TEST(Binary, ALineOnStandardInputEndsTheRun) {
  const process::Result r = process::Run({Binary, "ignored", "--arguments"}, process::Stdout::Capture, "\r\n");
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  ExpectCompleteReport(r.out);
}

TEST(Binary, OutputThatCannotBeWrittenIsExitCode1WithAReport) {
  const struct {
    const char* what;
    process::Stdout mode;
    const char* report;
  } cases[] = {
      {"/dev/full", process::Stdout::DevFull, "EInOutError: Disk full"},
      {"closed descriptor", process::Stdout::Closed, "EInOutError: I/O error 9"},
      {"pipe without reader", process::Stdout::PipeWithoutReader, "EInOutError: I/O error 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const process::Result r = process::Run({Binary}, c.mode);
    ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
  }
}

TEST(Binary, OnATerminalItWaitsAtThePromptForEnter) {
  process::Terminal terminal({Binary});
  ASSERT_TRUE(terminal.started());
  const std::string prompt = "Press Enter to exit...\r\n";
  const std::string& screen = terminal.ReadUntil(prompt);
  ASSERT_NE(screen.find(prompt), std::string::npos) << screen;
  ExpectCompleteReport(screen);

  // Still there, waiting for its line.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(terminal.Running()) << "the program did not wait for Enter";
  ASSERT_TRUE(terminal.Type("\r\n"));
  const process::Result r = terminal.Wait();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
