// Every row's routine, and RunPass's rows, over buffers that start or end right at a page
// without access (VirtualProtect): the library rows through their DLLs. A read outside the
// buffer's pages ends the test with an access violation; one inside them changes the hash.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/guard_page_cases.h"

namespace {

using guard::kAlignments;
using guard::kMaxLength;
using guard::running;

// What ran into a guard page, on stderr before the process ends.
LONG CALLBACK OnFault(EXCEPTION_POINTERS* Info) {
  if (Info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
    std::fprintf(stderr, "fault in %s, length %u, alignment %u\n", running.what, running.length, running.alignment);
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
    for (uint32_t i = 0; i < Length; ++i) start[i] = guard::PatternByte(i);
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
  guard::EveryRoutineAtEveryLengthAndAlignment([this](uint32_t Length, unsigned Alignment) { return Place(Length, Alignment); });
}

TEST_P(GuardPageTest, RunPassRows) {
  guard::RunPassRows([this](uint32_t Length, unsigned Alignment) { return Place(Length, Alignment); });
}

}  // namespace
