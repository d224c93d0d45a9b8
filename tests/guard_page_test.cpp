// Every routine of the program over buffers that end at, or start right after, a page that
// cannot be read: a read past either end of the buffer faults instead of passing quietly.
#include <sanitizer/asan_interface.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "tests/guard_page_cases.h"

namespace {

using guard::kAlignments;
using guard::kMaxLength;
using guard::running;

constexpr uint8_t kFiller = 0;
struct sigaction previousSegv;

void Append(char*& p, const char* text) {
  while (*text != '\0') *p++ = *text++;
}
void Append(char*& p, unsigned long v) {
  char digits[24];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  while (n > 0) *p++ = digits[--n];
}
void OnFault(int) {
  char line[256];
  char* p = line;
  Append(p, "fault in ");
  Append(p, running.what);
  Append(p, ", length ");
  Append(p, running.length);
  Append(p, ", alignment ");
  Append(p, running.alignment);
  Append(p, "\n");
  [[maybe_unused]] const ssize_t written = write(2, line, static_cast<std::size_t>(p - line));
  // The read runs again on return and meets the previous handler (the sanitizer's, or none).
  sigaction(SIGSEGV, &previousSegv, nullptr);
}

enum class Placement { EndsAtTrailingGuard, StartsAfterLeadingGuard };
const char* Name(Placement P) {
  return P == Placement::EndsAtTrailingGuard ? "EndsAtTrailingGuard" : "StartsAfterLeadingGuard";
}
void PrintTo(Placement P, std::ostream* Out) { *Out << Name(P); }

// One run of readable pages with a PROT_NONE page on each side.
class GuardPageTest : public ::testing::TestWithParam<Placement> {
 protected:
  static void SetUpTestSuite() {
    struct sigaction action = {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
  }
  static void TearDownTestSuite() { sigaction(SIGSEGV, &previousSegv, nullptr); }

  void SetUp() override {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t data = (kMaxLength + kAlignments + page - 1) / page * page;
    size_ = data + 2 * page;
    void* mapping = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    mapping_ = static_cast<uint8_t*>(mapping);
    begin_ = mapping_ + page;
    end_ = begin_ + data;
    ASSERT_EQ(mprotect(begin_, data, PROT_READ | PROT_WRITE), 0);
  }
  void TearDown() override {
    if (mapping_ == nullptr) return;
    ASAN_UNPOISON_MEMORY_REGION(begin_, static_cast<std::size_t>(end_ - begin_));
    munmap(mapping_, size_);
  }

  // The Length pattern bytes at a start of the given alignment (address mod 8), next to the
  // guard of this test's placement, with the filler in the rest of the readable pages.
  uint8_t* Place(uint32_t Length, unsigned Alignment) {
    uint8_t* start;
    if (GetParam() == Placement::EndsAtTrailingGuard) {
      // The guard is page-aligned, so the buffer ends exactly at it only when
      // (Length + Alignment) % 8 == 0; for the other pairs the start of that alignment
      // nearest below guard - Length leaves 1..7 bytes before the guard.
      start = end_ - Length;
      while (reinterpret_cast<std::uintptr_t>(start) % kAlignments != Alignment) --start;
    } else {
      // Exactly after the guard at alignment 0; at the others 1..7 bytes after it.
      start = begin_ + Alignment;
    }
    ASAN_UNPOISON_MEMORY_REGION(begin_, static_cast<std::size_t>(end_ - begin_));
    std::memset(begin_, kFiller, static_cast<std::size_t>(end_ - begin_));
    for (uint32_t i = 0; i < Length; ++i) start[i] = guard::PatternByte(i);
    // A guard page cannot see a read that stays within the last aligned word, so the sanitizer
    // build poisons the filler too: there a read of a single byte past the end is reported
    // wherever the reading code is instrumented (ours; not the assembly or the libraries).
    // Before the start only whole 8-byte granules can be poisoned.
    ASAN_POISON_MEMORY_REGION(begin_, static_cast<std::size_t>(start - begin_));
    ASAN_POISON_MEMORY_REGION(start + Length, static_cast<std::size_t>(end_ - start - Length));
    return start;
  }

  std::size_t size_ = 0;
  uint8_t* mapping_ = nullptr;
  uint8_t* begin_ = nullptr;  // first readable byte
  uint8_t* end_ = nullptr;    // first byte of the trailing guard
};

INSTANTIATE_TEST_SUITE_P(Placements, GuardPageTest,
                         ::testing::Values(Placement::EndsAtTrailingGuard, Placement::StartsAfterLeadingGuard),
                         [](const ::testing::TestParamInfo<Placement>& Info) { return std::string(Name(Info.param)); });

// Without this, a guard that is not there would let every other test pass.
TEST_P(GuardPageTest, TheGuardFaults) {
  const bool trailing = GetParam() == Placement::EndsAtTrailingGuard;
  const volatile uint8_t* beyond = trailing ? end_ : begin_ - 1;
  const volatile uint8_t* inside = trailing ? end_ - 1 : begin_;
  running = {"the guard's own check", 0, 0};
  EXPECT_DEATH((void)*beyond, "");
  EXPECT_EQ(*inside, 0);  // the guard starts right next to the buffer's last possible byte
}

TEST_P(GuardPageTest, EveryRoutineAtEveryLengthAndAlignment) {
  guard::EveryRoutineAtEveryLengthAndAlignment([this](uint32_t Length, unsigned Alignment) { return Place(Length, Alignment); });
}

TEST_P(GuardPageTest, RunPassRows) {
  guard::RunPassRows([this](uint32_t Length, unsigned Alignment) { return Place(Length, Alignment); });
}

}  // namespace
