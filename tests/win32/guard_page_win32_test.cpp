// Every row's routine, and RunPass's rows, over buffers that start or end right at a page
// without access (VirtualProtect): the library rows through their DLLs. A read outside the
// buffer's pages ends the test with an access violation; one inside them changes the hash.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/References.h"
#include "bench/Rows.h"
#include "bench/hashbench.h"
#include "runtime/Console.h"
#include "tests/fake_console.h"
#include "tests/pass_block.h"
#include "tests/result_line.h"

namespace {

constexpr uint32_t kMaxLength = 320;
constexpr unsigned kAlignments = 8;

// Never 0, unlike the filler around the buffer, so a short over-read still changes the hash.
uint8_t PatternByte(std::size_t i) { return static_cast<uint8_t>((i * 131 + 7) % 255 + 1); }

uint64_t Expected(rows::Reference Which, uint32_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = PatternByte(i);
  return rows::ReferenceHash(Which, bytes.data(), n);
}

// What ran into a guard page, on stderr before the process ends.
const char* running = "";
uint32_t runningLength = 0;
LONG CALLBACK OnFault(EXCEPTION_POINTERS* Info) {
  if (Info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
    std::fprintf(stderr, "fault in %s, length %u\n", running, runningLength);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Readable pages between two pages without access; the parameter: next to the trailing guard.
class GuardPageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    const std::size_t data = (kMaxLength + kAlignments + page - 1) / page * page;
    mapping_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, data + 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(mapping_, nullptr);
    begin_ = mapping_ + page;
    end_ = begin_ + data;
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(mapping_, page, PAGE_NOACCESS, &old));
    ASSERT_TRUE(VirtualProtect(end_, page, PAGE_NOACCESS, &old));
    handler_ = AddVectoredExceptionHandler(1, OnFault);
  }
  void TearDown() override {
    if (handler_ != nullptr) RemoveVectoredExceptionHandler(handler_);
    if (mapping_ != nullptr) VirtualFree(mapping_, 0, MEM_RELEASE);
  }

  // Length pattern bytes at a start of the given alignment (address mod 8), ending at the
  // trailing guard (or 1..7 bytes before it) or starting 0..7 bytes after the leading one.
  uint8_t* Place(uint32_t Length, unsigned Alignment) {
    uint8_t* start = begin_ + Alignment;
    if (GetParam()) {
      start = end_ - Length;
      while (reinterpret_cast<std::uintptr_t>(start) % kAlignments != Alignment) --start;
    }
    std::memset(begin_, 0, static_cast<std::size_t>(end_ - begin_));
    for (uint32_t i = 0; i < Length; ++i) start[i] = PatternByte(i);
    runningLength = Length;
    return start;
  }

  uint8_t* mapping_ = nullptr;
  uint8_t* begin_ = nullptr;  // first readable byte
  uint8_t* end_ = nullptr;    // first byte of the trailing guard
  void* handler_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Placements, GuardPageTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "EndsAtTrailingGuard" : "StartsAfterLeadingGuard");
                         });

// Without this, a guard that is not there would let every other test pass.
TEST_P(GuardPageTest, TheGuardIsThere) {
  MEMORY_BASIC_INFORMATION about;
  ASSERT_NE(VirtualQuery(GetParam() ? end_ : begin_ - 1, &about, sizeof about), 0u);
  EXPECT_EQ(about.Protect, static_cast<DWORD>(PAGE_NOACCESS));
}

TEST_P(GuardPageTest, EveryRoutineAtEveryLengthAndAlignment) {
  for (uint32_t length = 0; length <= kMaxLength; ++length) {
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      const uint8_t* data = Place(length, alignment);
      rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
        running = row.info.routine;
        ASSERT_EQ(row.compute(data, length), Expected(row.info.reference, length))
            << row.info.routine << ", length " << length << ", alignment " << alignment;
      });
    }
  }
}

// The rows as RunPass computes them, in its timed loops (one call per row).
TEST_P(GuardPageTest, RunPassRows) {
  std::vector<std::pair<std::string, rows::Reference>> expected;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) { expected.emplace_back(row.info.label, row.info.reference); });
  struct OneCallPerRow {
    int32_t saved = Iterations;
    OneCallPerRow() { Iterations = 1; }
    ~OneCallPerRow() { Iterations = saved; }
  } oneCall;
  const fake::ScopedConsole console;
  const fake::ScopedPassBlock passBlock;
  running = "RunPass";
  for (uint32_t length = 1; length <= kMaxLength; ++length) {
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      fake::PassBlock::Offer(Place(length, alignment), length);
      fake::Console::out.clear();
      RunPass(length);
      Output.Flush();
      ASSERT_TRUE(fake::PassBlock::released && !fake::PassBlock::misused) << "length " << length;
      std::vector<std::string> lines;
      ASSERT_EQ(report::SplitCrLf(fake::Console::Out(), &lines), nullptr);
      std::vector<report::Row> got;
      for (const auto& line : lines)
        if (report::Row row; report::ParseResultLine(line, &row) == nullptr) got.push_back(row);
      ASSERT_EQ(got.size(), expected.size()) << fake::Console::Out();
      for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(got[r].label, expected[r].first);
        ASSERT_EQ(got[r].hash, static_cast<uint32_t>(Expected(expected[r].second, length)))
            << got[r].label << ", length " << length << ", alignment " << alignment;
      }
    }
  }
}

}  // namespace
