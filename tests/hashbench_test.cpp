// The main block run in-process, with the seed, the counter, the heap and the console replaced
// where a test needs it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "bench/hashbench.h"
#include "runtime/Console.h"
#include "runtime/Format.h"
#include "runtime/Heap.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "tests/fake_console.h"
#include "tests/report.h"
#include "timing/Measure.h"
#include "timing/Timers.h"

namespace {

uint64_t seed = 1;
uint64_t TestSeed() { return seed; }

// Counter sources.
bool FailingFrequency(int64_t*) { return false; }
bool GigahertzFrequency(int64_t* f) { *f = 1000000000; return true; }
bool SlowFrequency(int64_t* f) { *f = 999999; return true; }
int64_t ticks = 0;
int64_t StepCounter() { return ticks += 1500; }

// Allocators.
int allocations = 0;
int failAllocation = 0;  // 1-based call that fails
void* CountingCalloc(std::size_t n, std::size_t size) {
  return ++allocations == failAllocation ? nullptr : std::calloc(n, size);
}
void* ThrowingCalloc(std::size_t, std::size_t) { throw std::bad_alloc(); }
// Not zero-filled: bytes that differ everywhere, so that a routine ignoring its data shows.
uint8_t PatternByte(std::size_t i) { return static_cast<uint8_t>(i * 131 + (i >> 8) + 7); }
void* PatternCalloc(std::size_t n, std::size_t size) {
  auto* block = static_cast<uint8_t*>(std::malloc(n * size));
  for (std::size_t i = 0; block != nullptr && i < n * size; ++i) block[i] = PatternByte(i);
  return block;
}

using Recorder = fake::Console;

class MainBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[] = "/tmp/hashbench-report-XXXXXX";
    out_ = mkstemp(path);
    ASSERT_GE(out_, 0);
    unlink(path);
    in_ = open("/dev/null", O_RDONLY);
    ASSERT_GE(in_, 0);
    Output.Assign(out_);
    Input.Assign(in_);
    seed = 1;
    previousSeed_ = SetSeedSource(TestSeed);
    previousCounter_ = SetCounterSource(PlatformCounterSource());
    allocations = 0;
    failAllocation = 0;
    previousAllocator_ = SetAllocator({CountingCalloc, std::free});
  }
  void TearDown() override {
    if (recording_) SetConsoleDevice(previousDevice_);
    SetSeedSource(previousSeed_);
    SetCounterSource(previousCounter_);
    SetAllocator(previousAllocator_);
    Output.Assign(1);
    Input.Assign(0);
    close(out_);
    close(in_);
  }

  // Switches the console to a fresh Recorder, shown as a terminal or not.
  void Record(bool terminal = true) {
    Recorder::Reset();
    Recorder::terminal = terminal;
    const ConsoleDevice replaced = SetConsoleDevice(Recorder::Device());
    if (!recording_) previousDevice_ = replaced;
    recording_ = true;
  }

  std::string Written() const {
    std::string text;
    lseek(out_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(out_, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    return text;
  }

  report::Report Run(int expectedExit = 0) {
    EXPECT_EQ(RunProgram(MainBlock), expectedExit);
    report::Report r;
    EXPECT_TRUE(report::Parse(Written(), &r));
    return r;
  }

  int out_ = -1, in_ = -1;
  bool recording_ = false;
  SeedSource previousSeed_{};
  CounterSource previousCounter_{};
  Allocator previousAllocator_{};
  ConsoleDevice previousDevice_{};
};

std::vector<std::string> Lines(std::initializer_list<std::string> lines) { return lines; }

TEST_F(MainBlockTest, TenPassesThenThePrompt) {
  // The sizes the seed must give: one block count for the run, then one size per pass.
  Randomize();
  const int32_t blockCount = Random(50) + 1;
  std::vector<uint32_t> sizes;
  for (int i = 0; i < 10; ++i) sizes.push_back(static_cast<uint32_t>(Random(blockCount * 1024)) + 1);

  const report::Report r = Run();
  ASSERT_EQ(r.passes.size(), 10u);
  EXPECT_EQ(r.tail, report::Prompt());
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(r.passes[i].size, sizes[i]) << "pass " << i;
  for (const auto& pass : r.passes) {
    ASSERT_EQ(pass.rows.size(), rows::ReportRowCount);
    EXPECT_EQ(pass.rows[0].hash, bitwise::Crc32(std::vector<uint8_t>(pass.size).data(), pass.size)) << pass.size;
    EXPECT_EQ(pass.rows[1].hash, pass.rows[0].hash);
    EXPECT_EQ(pass.rows[2].hash, bitwise::Crc32c(std::vector<uint8_t>(pass.size).data(), pass.size)) << pass.size;
  }
}

// The k-th reading of the counter is k cubed microseconds: every row gets a time of its own.
int64_t readings = 0;
int64_t CubicCounter() {
  ++readings;
  return readings * readings * readings * 1000;
}

// Two passes, then the third finds no memory: the whole layout of a run, written out.
TEST_F(MainBlockTest, TheReportAsWritten) {
  SetCounterSource({GigahertzFrequency, CubicCounter});
  readings = 0;
  failAllocation = 3;
  EXPECT_EQ(RunProgram(MainBlock), 0);
  // Seed 1 draws 978 and 3235 bytes; the hashes are those of that many zero bytes (zlib's
  // crc32, a bit-wise CRC-32C and abseil's CityHash give the same).
  const std::string expected =
      "Data size = 978 bytes\r\n"
      "\r\n"
      "         pascal  0xB296002D         7\r\n"
      "      assembler  0xB296002D        37\r\n"
      "     crc32cfast  0x62CB43C4        91\r\n"
      "\r\n"
      "   libcrc32.dll  0xB296002D       169\r\n"
      "      zlib1.dll  0xB296002D       271\r\n"
      "   libzlib1.dll  0xB296002D       397\r\n"
      "\r\n"
      "     CityHash32  0xF865C56E       547\r\n"
      "     CityHash64  0xA61F7276       721\r\n"
      "-----------------------------------------------\r\n"
      "\r\n"
      "Data size = 3235 bytes\r\n"
      "\r\n"
      "         pascal  0x863B1054       919\r\n"
      "      assembler  0x863B1054      1141\r\n"
      "     crc32cfast  0x8BD28D9A      1387\r\n"
      "\r\n"
      "   libcrc32.dll  0x863B1054      1657\r\n"
      "      zlib1.dll  0x863B1054      1951\r\n"
      "   libzlib1.dll  0x863B1054      2269\r\n"
      "\r\n"
      "     CityHash32  0x90B6E596      2611\r\n"
      "     CityHash64  0x17F3FE06      2977\r\n"
      "-----------------------------------------------\r\n"
      "\r\n"
      "EOutOfMemory: Out of memory\r\n"
      "\r\n"
      "Press Enter to exit...\r\n";
  EXPECT_EQ(Written(), expected);
}

TEST_F(MainBlockTest, OneBlockKeepsEverySizeWithin1024) {
  // A seed whose first draw makes BlockCount 1.
  for (seed = 1;; ++seed) {
    Randomize();
    if (Random(50) == 0) break;
  }
  const report::Report r = Run();
  ASSERT_EQ(r.passes.size(), 10u);
  for (const auto& pass : r.passes) {
    EXPECT_GE(pass.size, 1u);
    EXPECT_LE(pass.size, 1024u);
  }
}

TEST_F(MainBlockTest, TimerFailureEndsTheRunAfterTheFirstHeader) {
  SetCounterSource({FailingFrequency, StepCounter});
  const report::Report r = Run();
  EXPECT_TRUE(r.passes.empty());
  ASSERT_EQ(r.tail.size(), 5u);
  EXPECT_EQ(r.tail[0].rfind("Data size = ", 0), 0u) << r.tail[0];
  EXPECT_EQ(std::vector<std::string>(r.tail.begin() + 1, r.tail.end()),
            Lines({"", "ETimers: High resolution timer error", "", "Press Enter to exit..."}));
}

TEST_F(MainBlockTest, SlowCounterIsDivisionByZeroAtTheFirstRow) {
  SetCounterSource({SlowFrequency, StepCounter});
  const report::Report r = Run();
  EXPECT_TRUE(r.passes.empty());
  ASSERT_EQ(r.tail.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(r.tail.begin() + 1, r.tail.end()),
            Lines({"", "EDivByZero: Division by zero", "", "Press Enter to exit..."}));
}

TEST_F(MainBlockTest, OutOfMemoryEndsThePassesWhereItHappens) {
  failAllocation = 3;  // the third pass gets no buffer
  const report::Report r = Run();
  EXPECT_EQ(r.passes.size(), 2u);
  EXPECT_EQ(r.tail, Lines({"EOutOfMemory: Out of memory", "", "Press Enter to exit..."}));
}

TEST_F(MainBlockTest, BadAllocIsReportedAsOutOfMemory) {
  SetAllocator({ThrowingCalloc, std::free});
  const report::Report r = Run();
  EXPECT_EQ(r.tail, Lines({"EOutOfMemory: Out of memory", "", "Press Enter to exit..."}));
}

TEST_F(MainBlockTest, FailedWriteInAPassIsReportedAndTheEarlierLinesStay) {
  Record();
  Recorder::failFrom = 3;  // header, empty line, "pascal"; then "assembler" fails
  Recorder::failCount = 1;
  EXPECT_EQ(RunProgram(MainBlock), 0);
  ASSERT_EQ(Recorder::out.size(), 6u);
  EXPECT_EQ(Recorder::out[1], "\r\n");
  EXPECT_EQ(Recorder::out[2].substr(0, 15), "         pascal");
  EXPECT_EQ(std::vector<std::string>(Recorder::out.begin() + 3, Recorder::out.end()),
            Lines({"EInOutError: Disk full\r\n", "\r\n", "Press Enter to exit...\r\n"}));
  EXPECT_TRUE(Recorder::err.empty());
}

// What the handler cannot catch ends the program with exit code 1 and a report on stderr.
TEST_F(MainBlockTest, FailuresAfterTheHandlerEscapeWithExitCode1) {
  const struct {
    const char* what;
    int failFrom, failCount;
    int readError;
    bool terminal;
    const char* report;
  } cases[] = {
      // The short run of a timer failure writes: header, empty, error line, empty, prompt.
      {"error line", 2, 1, 0, true, "EInOutError: Disk full"},
      {"prompt", 4, 1, 0, true, "EInOutError: Disk full"},
      {"final read", -1, 0, EIO, true, "EInOutError: I/O error 5"},
      {"every block of redirected output", 0, 1000, 0, false, "EInOutError: Disk full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record(c.terminal);
    SetCounterSource({FailingFrequency, StepCounter});
    Recorder::failFrom = c.failFrom;
    Recorder::failCount = c.failCount;
    Recorder::readError = c.readError;
    EXPECT_EQ(RunProgram(MainBlock), 1);
    ASSERT_EQ(Recorder::err.size(), 1u);
    EXPECT_NE(Recorder::err[0].find(c.report), std::string::npos) << Recorder::err[0];
    EXPECT_EQ(Recorder::err[0].substr(Recorder::err[0].size() - 2), "\r\n");
  }
}

TEST_F(MainBlockTest, RowsHashTheBytesOfTheBuffer) {
  SetAllocator({PatternCalloc, std::free});
  for (uint32_t size : {1u, 3u, 1000u, 4099u}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(ftruncate(out_, 0), 0);
    lseek(out_, 0, SEEK_SET);
    RunPass(size);
    Output.Flush();
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = PatternByte(i);
    std::vector<std::string> lines;
    ASSERT_TRUE(report::SplitLines(Written(), &lines));
    rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
      const auto expected = static_cast<uint32_t>(rows::ReferenceHash(row.info.reference, bytes.data(), size));
      bool found = false;
      for (const auto& line : lines) {
        report::Row parsed;
        if (!report::ParseRow(line, row.info.label, &parsed)) continue;
        found = true;
        EXPECT_EQ(parsed.hash, expected) << row.info.label;
      }
      EXPECT_TRUE(found) << row.info.label;
    });
  }
}

// The routine's calls as the counter saw them at TimerStart and TimerStop.
int routineCalls = 0;
std::vector<int> callsAtReading;
int64_t RecordingCounter() {
  callsAtReading.push_back(routineCalls);
  return static_cast<int64_t>(callsAtReading.size()) * 1000;
}

TEST_F(MainBlockTest, OneWarmUpCallThenIterationsTimedCalls) {
  SetCounterSource({GigahertzFrequency, RecordingCounter});
  routineCalls = 0;
  callsAtReading.clear();
  const uint8_t byte = 0;
  TimerStamp t = 0;
  const uint64_t hash =
      Measure(t, &byte, 1, Iterations, [](const uint8_t*, uint32_t) { return static_cast<uint32_t>(++routineCalls); });
  EXPECT_EQ(callsAtReading, (std::vector<int>{1, 1 + Iterations}));
  ReportResult("counted", hash, t);
  Output.Flush();
  // The hash shown is the last call's result; 1000 ticks at 1 GHz are 1 microsecond.
  EXPECT_EQ(Written(), Format("        counted  0x%08X         1\r\n", 1 + Iterations));
}

// The report's rows, each counting its calls (in routineCalls and in its own slot of rowCalls).
int rowCalls[8];
template <std::size_t... I>
constexpr auto CountingRows(std::index_sequence<I...>) {
  return std::tuple{rows::Row{std::get<I>(rows::ReportRows).info, [](const uint8_t* Data, uint32_t Len) {
    ++routineCalls;
    ++rowCalls[I];
    return std::get<I>(rows::ReportRows).compute(Data, Len);
  }}...};
}
constexpr auto CountedRows = CountingRows(std::make_index_sequence<rows::ReportRowCount>());

// The pass that RunPass makes, over rows that count their calls: each row one call before its
// TimerStart and 1000 between its TimerStart and its TimerStop, the rows one after another.
TEST_F(MainBlockTest, EveryRowOfAPassMakesOneWarmUpCallThen1000TimedCalls) {
  static_assert(std::size(rowCalls) == rows::ReportRowCount);
  SetCounterSource({GigahertzFrequency, RecordingCounter});
  routineCalls = 0;
  callsAtReading.clear();
  std::fill(std::begin(rowCalls), std::end(rowCalls), 0);
  RunPass<CountedRows>(4099);
  EXPECT_EQ(std::vector<int>(std::begin(rowCalls), std::end(rowCalls)), std::vector<int>(8, 1001));
  std::vector<int> expected;
  for (int row = 0; row < 8; ++row) expected.insert(expected.end(), {1001 * row + 1, 1001 * row + 1001});
  EXPECT_EQ(callsAtReading, expected);
}

TEST_F(MainBlockTest, EveryTimedCallRunsInFull) {
  RunPass(51200);
  Output.Flush();
  std::vector<std::string> lines;
  ASSERT_TRUE(report::SplitLines(Written(), &lines));
  std::vector<report::Row> found;
  for (const auto& group : report::Groups())
    for (const auto& label : group)
      for (const auto& line : lines)
        if (report::Row row; report::ParseRow(line, label, &row)) found.push_back(row);
  ASSERT_EQ(found.size(), rows::ReportRowCount);
  // 1000 calls over 51,200 bytes are 51.2 MB: a byte-wise CRC-32 cannot do that faster than at
  // 6 GB/s (8533 us), nor anything at 200 GB/s (256 us), unless calls were skipped or merged.
  for (const auto& row : found) {
    const int64_t floor = (row.label == "pascal" || row.label == "assembler") ? 8533 : 256;
    EXPECT_GE(row.microseconds, floor) << row.label;
  }
}

}  // namespace
