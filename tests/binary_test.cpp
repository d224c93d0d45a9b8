// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "tests/process.h"
#include "tests/report.h"

namespace {

const std::string Binary = HASHBENCH_BINARY;

// Every hash of a pass is the checksum of that many zero bytes, computed here by each row's
// independent reference.
void ExpectHashesOfZeros(const report::Pass& pass) {
  SCOPED_TRACE("pass of " + std::to_string(pass.size) + " bytes");
  ASSERT_EQ(pass.rows.size(), rows::ReportRowCount);
  std::size_t r = 0;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
    EXPECT_EQ(pass.rows[r].hash, static_cast<uint32_t>(rows::ReferenceHashOfZeros(row.info.reference, pass.size)))
        << row.info.label;
    ++r;
  });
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

// The standard descriptors a user or a script may hand the program, each output with each
// input, and what must come of them.
struct OutputSetting {
  const char* name;
  process::Stdout mode;
  const char* err;  // exactly what standard error gets; empty: the output works
};
struct InputSetting {
  const char* name;
  std::optional<std::string> text;  // none: a closed descriptor
};

void PrintTo(const OutputSetting& s, std::ostream* os) { *os << "stdout " << s.name; }
void PrintTo(const InputSetting& s, std::ostream* os) { *os << "stdin " << s.name; }

const OutputSetting Outputs[] = {
    {"File", process::Stdout::File, ""},
    {"Pipe", process::Stdout::Capture, ""},
    {"DevFull", process::Stdout::DevFull, "hashbench: unhandled EInOutError: Disk full\r\n"},
    {"Closed", process::Stdout::Closed, "hashbench: unhandled EInOutError: I/O error 9\r\n"},
    {"NoReader", process::Stdout::PipeWithoutReader, "hashbench: unhandled EInOutError: I/O error 32\r\n"},
};
const InputSetting Inputs[] = {{"Eof", ""}, {"Line", "\n"}, {"CrLf", "\r\n"}, {"ClosedIn", std::nullopt}};

class BadOutputMatrix : public testing::TestWithParam<std::tuple<OutputSetting, InputSetting>> {};

TEST_P(BadOutputMatrix, ExitCodeAndWhatReachesEachDescriptor) {
  const auto& [out, in] = GetParam();
  // Arguments are ignored in every setting.
  const process::Result r = process::Run({Binary, "ignored", "--arguments"}, out.mode, in.text);
  ASSERT_TRUE(r.exited) << "killed by signal " << r.signal << " " << r.err;
  if (*out.err) {
    // The first write that fails ends the run, whatever the input.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, out.err);
  } else if (!in.text) {
    // The whole report is out before the final read fails.
    ExpectCompleteReport(r.out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "hashbench: unhandled EInOutError: I/O error 9\r\n");
  } else {
    ExpectCompleteReport(r.out);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
  }
}

// The harness itself: a closed input must stay closed whatever the output needs to open.
TEST(Harness, AClosedInputIsClosedWithEveryOutput) {
  for (const OutputSetting& out : Outputs) {
    const process::Result r =
        process::Run({"/bin/sh", "-c", "if [ -e /proc/self/fd/0 ]; then echo open >&2; else echo closed >&2; fi"},
                     out.mode, std::nullopt);
    EXPECT_EQ(r.err, "closed\n") << out.name;
  }
}

// The harness reads both pipes together: a child that fills the one read last cannot stall it.
TEST(Harness, ReadsStdoutAndStderrTogether) {
  const process::Result r =
      process::Run({"/bin/sh", "-c", "head -c 1000000 /dev/zero >&2; head -c 1000000 /dev/zero"});
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.err.size(), 1000000u);
  EXPECT_EQ(r.out.size(), 1000000u);
}

// A set-up call of the child that fails is the test's failure, never a run with other
// descriptors or limits.
TEST(Harness, AFailedSetUpCallIsReported) {
  const process::Result r = process::Run({"/bin/true"}, process::Stdout::Capture, "", {}, {{-1, 0}});
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.err.rfind("process::Run: setrlimit failed: ", 0), 0u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Binary, BadOutputMatrix, testing::Combine(testing::ValuesIn(Outputs), testing::ValuesIn(Inputs)),
                         [](const testing::TestParamInfo<BadOutputMatrix::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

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
