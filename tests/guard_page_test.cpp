// Every routine of the program over buffers that end at, or start right after, a page that
// cannot be read: a read past either end of the buffer faults instead of passing quietly.
#include <absl/hash/internal/city.h>
#include <sanitizer/asan_interface.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "bench/hashbench.h"
#include "bindings/CityHash.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"
#include "checksums/CRC32.h"
#include "checksums/crc32cfast.h"
#include "runtime/Console.h"
#include "runtime/Heap.h"
#include "tests/reference.h"
#include "tests/result_line.h"

namespace {

constexpr uint32_t kMaxLength = 320;
constexpr unsigned kAlignments = 8;

// Never 0, unlike the filler around the buffer, so an over-read that stays short of a guard
// page still changes the hash.
uint8_t PatternByte(std::size_t i) { return static_cast<uint8_t>((i * 131 + 7) % 255 + 1); }
constexpr uint8_t kFiller = 0;

// The hashes of the first n pattern bytes, from code that shares nothing with the program's.
struct Expected {
  uint64_t crc32, crc32c, city32, city64;
};
const std::vector<Expected>& References() {
  static const std::vector<Expected> table = [] {
    std::vector<uint8_t> bytes(kMaxLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = PatternByte(i);
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    std::vector<Expected> t;
    for (uint32_t n = 0; n <= kMaxLength; ++n)
      t.push_back({reference::Crc32Bitwise(bytes.data(), n),
                   reference::Crc32cBitwise(bytes.data(), n), absl::hash_internal::CityHash32(chars, n),
                   absl::hash_internal::CityHash64(chars, n)});
    return t;
  }();
  return table;
}

// What is running, for the report of a fault: a read of a guard page ends the process, and the
// line on stderr says which routine, length and alignment did it.
struct Running {
  const char* what = "";
  uint32_t length = 0;
  unsigned alignment = 0;
} running;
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
    for (uint32_t i = 0; i < Length; ++i) start[i] = PatternByte(i);
    // A guard page cannot see a read that stays within the last aligned word, so the sanitizer
    // build poisons the filler too: there a read of a single byte past the end is reported
    // wherever the reading code is instrumented (ours; not the assembly or the libraries).
    // Before the start only whole 8-byte granules can be poisoned.
    ASAN_POISON_MEMORY_REGION(begin_, static_cast<std::size_t>(start - begin_));
    ASAN_POISON_MEMORY_REGION(start + Length, static_cast<std::size_t>(end_ - start - Length));
    running.length = Length;
    running.alignment = Alignment;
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

// Mismatches of one routine: their count and the first, so that a broken routine gives one
// failure and not thousands.
struct Tally {
  int wrong = 0;
  std::string first;
  void Check(uint64_t got, uint64_t want) {
    if (got == want || wrong++ > 0) return;
    first = "length " + std::to_string(running.length) + ", alignment " + std::to_string(running.alignment) +
            ": got " + std::to_string(got) + ", expected " + std::to_string(want);
  }
};

TEST_P(GuardPageTest, EveryRoutineAtEveryLengthAndAlignment) {
  // The "pascal" loop has no entry point of its own: RunPassRows below covers it.
  const struct {
    const char* name;
    uint64_t (*compute)(const uint8_t*, uint32_t);
    uint64_t Expected::*expected;
  } routines[] = {
      {"CRC32Calc", [](const uint8_t* d, uint32_t n) -> uint64_t { return CRC32Calc(d, n); }, &Expected::crc32},
      {"crc32cfast", [](const uint8_t* d, uint32_t n) -> uint64_t { return crc32cfast(0, d, n); },
       &Expected::crc32c},
      {"libcrc32::crc32", [](const uint8_t* d, uint32_t n) -> uint64_t { return libcrc32::crc32(0, d, n); },
       &Expected::crc32},
      {"zlib1::crc32", [](const uint8_t* d, uint32_t n) -> uint64_t { return zlib1::crc32(0, d, n); },
       &Expected::crc32},
      {"libzlib1::crc32", [](const uint8_t* d, uint32_t n) -> uint64_t { return libzlib1::crc32(0, d, n); },
       &Expected::crc32},
      {"CityHash32",
       [](const uint8_t* d, uint32_t n) -> uint64_t { return CityHash32(reinterpret_cast<const char*>(d), n); },
       &Expected::city32},
      {"CityHash64",
       [](const uint8_t* d, uint32_t n) -> uint64_t { return CityHash64(reinterpret_cast<const char*>(d), n); },
       &Expected::city64},
  };
  constexpr std::size_t count = sizeof routines / sizeof routines[0];
  Tally tallies[count];
  for (uint32_t length = 0; length <= kMaxLength; ++length) {
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      const uint8_t* data = Place(length, alignment);
      for (std::size_t r = 0; r < count; ++r) {
        running.what = routines[r].name;
        tallies[r].Check(routines[r].compute(data, length), References()[length].*routines[r].expected);
      }
    }
  }
  for (std::size_t r = 0; r < count; ++r)
    EXPECT_EQ(tallies[r].wrong, 0) << routines[r].name << ", first at " << tallies[r].first;
}

// RunPass's buffer comes from here: the guarded bytes, already holding the pattern rather than
// zeros, and accepted back on release.
struct HandOut {
  uint8_t* block = nullptr;
  std::size_t size = 0;
  bool taken = false, released = false;
} handOut;
void* GuardedCalloc(std::size_t Count, std::size_t Size) {
  if (handOut.taken || Count * Size != handOut.size) return nullptr;
  handOut.taken = true;
  return handOut.block;
}
void ReleaseGuarded(void* Block) { handOut.released = Block == handOut.block; }

std::string captured;
int Capture(int Fd, const char* Data, std::size_t Size) {
  if (Fd == 1) captured.append(Data, Size);
  return 0;
}
int NoInput(int, char*, std::size_t, std::size_t* Got) {
  *Got = 0;
  return 0;
}
bool NotTerminal(int) { return false; }

// One call per row instead of Iterations, the guarded heap and the captured console, put back
// however the test ends.
struct PassSeams {
  int32_t iterations = Iterations;
  Allocator allocator = SetAllocator({GuardedCalloc, ReleaseGuarded});
  ConsoleDevice device = SetConsoleDevice({Capture, NoInput, NotTerminal});
  PassSeams() { Iterations = 1; }
  ~PassSeams() {
    SetConsoleDevice(device);
    SetAllocator(allocator);
    Iterations = iterations;
  }
};

// Every result line, in report order.
std::vector<report::Row> ResultRows(const std::string& text) {
  std::vector<report::Row> rows;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    report::Row row;
    if (report::ParseResultLine(text.substr(at, end - at), &row) == nullptr) rows.push_back(row);
  }
  return rows;
}

// The "pascal" loop is written in place in RunPass, so it is run there, with every other row.
TEST_P(GuardPageTest, RunPassRows) {
  const struct {
    const char* label;
    uint64_t Expected::*expected;
  } rows[] = {
      {"pascal", &Expected::crc32},       {"assembler", &Expected::crc32},    {"crc32cfast", &Expected::crc32c},
      {"libcrc32.dll", &Expected::crc32}, {"zlib1.dll", &Expected::crc32},    {"libzlib1.dll", &Expected::crc32},
      {"CityHash32", &Expected::city32},  {"CityHash64", &Expected::city64},
  };
  constexpr std::size_t count = sizeof rows / sizeof rows[0];
  Tally tallies[count];
  const PassSeams seams;
  running.what = "RunPass";
  // The program never asks for an empty buffer.
  for (uint32_t length = 1; length <= kMaxLength; ++length) {
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      handOut = {Place(length, alignment), length, false, false};
      captured.clear();
      RunPass(length);
      Output.Flush();
      ASSERT_TRUE(handOut.released) << "length " << length << ", alignment " << alignment;
      const std::vector<report::Row> got = ResultRows(captured);
      ASSERT_EQ(got.size(), count) << captured;
      for (std::size_t r = 0; r < count; ++r) {
        ASSERT_EQ(got[r].label, rows[r].label);
        tallies[r].Check(got[r].hash, static_cast<uint32_t>(References()[length].*rows[r].expected));
      }
    }
  }
  for (std::size_t r = 0; r < count; ++r)
    EXPECT_EQ(tallies[r].wrong, 0) << rows[r].label << ", first at " << tallies[r].first;
}

}  // namespace
