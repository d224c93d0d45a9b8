// Every routine over buffers that start or end right at a page without access (VirtualProtect),
// the library rows through their DLLs: a read of one byte outside the buffer ends the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/hashbench.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"
#include "checksums/CRC32.h"
#include "checksums/crc32cfast.h"
#include "cityhash/cityhash.h"  // the i686 build of the source, statically: the DLL's reference
#include "runtime/Console.h"
#include "runtime/Heap.h"
#include "tests/reference.h"
#include "tests/result_line.h"

namespace {

constexpr uint32_t kMaxLength = 320;
constexpr unsigned kAlignments = 8;

// Never 0, unlike the filler around the buffer, so a short over-read still changes the hash.
uint8_t PatternByte(std::size_t i) { return static_cast<uint8_t>((i * 131 + 7) % 255 + 1); }

struct Expected {
  uint64_t crc32, crc32c, city32, city64;
};
Expected Reference(uint32_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = PatternByte(i);
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  return {reference::Crc32Bitwise(bytes.data(), n), reference::Crc32cBitwise(bytes.data(), n),
          CityHash32(chars, n), CityHash64(chars, n)};
}

// What ran into a guard page, on stderr before the process ends.
const char* running = "";
uint32_t runningLength = 0;
LONG CALLBACK OnFault(EXCEPTION_POINTERS* Info) {
  if (Info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
    std::fprintf(stderr, "fault in %s, length %u\n", running, runningLength);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Readable pages between two pages without access.
class GuardPageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    const std::size_t data = (kMaxLength + kAlignments + page - 1) / page * page;
    auto* mapping = static_cast<uint8_t*>(VirtualAlloc(nullptr, data + 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(mapping, nullptr);
    mapping_ = mapping;
    begin_ = mapping + page;
    end_ = begin_ + data;
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(mapping, page, PAGE_NOACCESS, &old));
    ASSERT_TRUE(VirtualProtect(end_, page, PAGE_NOACCESS, &old));
    handler_ = AddVectoredExceptionHandler(1, OnFault);
  }
  void TearDown() override {
    if (handler_ != nullptr) RemoveVectoredExceptionHandler(handler_);
    if (mapping_ != nullptr) VirtualFree(mapping_, 0, MEM_RELEASE);
  }

  // Length pattern bytes at a start of the given alignment, ending at the trailing guard (or as
  // close as the alignment allows) or starting after the leading one, with zeros around them.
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
  uint8_t* begin_ = nullptr;
  uint8_t* end_ = nullptr;
  void* handler_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Placements, GuardPageTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "EndsAtTrailingGuard" : "StartsAfterLeadingGuard");
                         });

TEST_P(GuardPageTest, TheGuardFaults) {
  MEMORY_BASIC_INFORMATION about;
  ASSERT_NE(VirtualQuery(GetParam() ? end_ : begin_ - 1, &about, sizeof about), 0u);
  EXPECT_EQ(about.Protect, static_cast<DWORD>(PAGE_NOACCESS));
}

TEST_P(GuardPageTest, EveryRoutineAtEveryLengthAndAlignment) {
  const struct {
    const char* name;
    uint32_t (*compute)(const uint8_t*, uint32_t);
  } routines[] = {
      {"CRC32Calc", [](const uint8_t* d, uint32_t n) { return CRC32Calc(d, n); }},
      {"libcrc32.dll", [](const uint8_t* d, uint32_t n) { return libcrc32::crc32(0, d, n); }},
      {"zlib1.dll", [](const uint8_t* d, uint32_t n) { return zlib1::crc32(0, d, n); }},
      {"libzlib1.dll", [](const uint8_t* d, uint32_t n) { return libzlib1::crc32(0, d, n); }},
  };
  for (uint32_t length = 0; length <= kMaxLength; ++length) {
    const Expected want = Reference(length);
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      const uint8_t* data = Place(length, alignment);
      for (const auto& r : routines) {
        running = r.name;
        ASSERT_EQ(r.compute(data, length), want.crc32) << r.name << ", length " << length << ", alignment " << alignment;
      }
      running = "crc32cfast";
      ASSERT_EQ(crc32cfast(0, data, length), want.crc32c) << "length " << length << ", alignment " << alignment;
    }
  }
}

// RunPass's buffer is the guarded one, holding the pattern; one call per row.
uint8_t* handOut = nullptr;
void* GuardedBlock(std::size_t, std::size_t) { return handOut; }
void KeepBlock(void*) {}
std::string captured;
int Capture(int, const char* Data, std::size_t Size) {
  captured.append(Data, Size);
  return 0;
}
int NoInput(int, char*, std::size_t, std::size_t* Got) {
  *Got = 0;
  return 0;
}
bool NotTerminal(int) { return false; }

// One call per row, the guarded heap and the captured console, put back however the test ends.
struct PassSeams {
  int32_t iterations = Iterations;
  Allocator allocator = SetAllocator({GuardedBlock, KeepBlock});
  ConsoleDevice device = SetConsoleDevice({Capture, NoInput, NotTerminal});
  PassSeams() { Iterations = 1; }
  ~PassSeams() {
    SetConsoleDevice(device);
    SetAllocator(allocator);
    Iterations = iterations;
  }
};

TEST_P(GuardPageTest, RunPassRows) {
  const PassSeams seams;
  running = "RunPass";
  for (uint32_t length = 1; length <= kMaxLength; ++length) {
    const Expected want = Reference(length);
    const uint64_t Expected::*column[] = {&Expected::crc32, &Expected::crc32, &Expected::crc32c, &Expected::crc32,
                                          &Expected::crc32, &Expected::crc32, &Expected::city32, &Expected::city64};
    for (unsigned alignment = 0; alignment < kAlignments; ++alignment) {
      handOut = Place(length, alignment);
      captured.clear();
      RunPass(length);
      Output.Flush();
      std::vector<report::Row> rows;
      for (std::size_t at = 0, end; (end = captured.find("\r\n", at)) != std::string::npos; at = end + 2) {
        report::Row row;
        if (report::ParseResultLine(captured.substr(at, end - at), &row) == nullptr) rows.push_back(row);
      }
      ASSERT_EQ(rows.size(), 8u) << captured;
      for (std::size_t r = 0; r < rows.size(); ++r)
        ASSERT_EQ(rows[r].hash, static_cast<uint32_t>(want.*column[r])) << rows[r].label << ", length " << length;
    }
  }
}

}  // namespace
