// CRC32Calc directly, and every row of one real pass (RunPass with Iterations at 1) over the fuzz
// bytes, against zlib's crc32, CRC-32C bit by bit and abseil's CityHash. The "pascal" loop exists
// only inside RunPass, so the pass gets the bytes through the allocator seam and its report is
// read back from the console seam.
#include <absl/hash/internal/city.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/hashbench.h"
#include "checksums/CRC32.h"
#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "tests/fuzz/input.h"
#include "tests/reference.h"
#include "tests/result_line.h"

namespace {

[[noreturn]] void Die(const char* what, const std::string& detail) {
  std::fprintf(stderr, "FAILED %s: %s\n", what, detail.c_str());
  std::abort();
}

// The pass's one heap block: the fuzz bytes, not zeros, so that a row reading the wrong bytes
// shows.
const fuzz::OffsetBuffer* passBlock = nullptr;
bool handedOut = false, released = false;

void* PassAllocate(std::size_t count, std::size_t size) {
  if (passBlock == nullptr || handedOut) Die("allocator", "more than one block asked for in a pass");
  if (count * size != passBlock->size())
    Die("allocator", std::to_string(count * size) + " bytes asked for, pass size " + std::to_string(passBlock->size()));
  handedOut = true;
  return passBlock->data();
}

void PassRelease(void* block) {
  if (!handedOut || released || block != passBlock->data()) Die("allocator", "release of a block not handed out");
  released = true;
}

std::string captured;

int CaptureWrite(int fd, const char* data, std::size_t size) {
  if (fd != 1) Die("console", "write to descriptor " + std::to_string(fd) + ": " + std::string(data, size));
  captured.append(data, size);
  return 0;
}
int NoInput(int, char*, std::size_t, std::size_t* got) {
  *got = 0;
  return 0;
}
bool NotTerminal(int) { return false; }

struct Expected {
  const char* label;  // nullptr: an empty line
  uint32_t hash;
};

void CheckReport(const fuzz::Input& in, const std::vector<Expected>& rows) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < captured.size();) {
    const std::size_t end = captured.find("\r\n", start);
    if (end == std::string::npos) Die("report", "unterminated last line: " + captured.substr(start));
    lines.push_back(captured.substr(start, end - start));
    start = end + 2;
  }
  const std::string header = "Data size = " + std::to_string(in.size) + " bytes";
  if (lines.size() != rows.size() + 2 || lines[0] != header || !lines[1].empty())
    Die("report", "not one pass of " + std::to_string(in.size) + " bytes:\n" + captured);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& line = lines[i + 2];
    if (rows[i].label == nullptr) {
      if (!line.empty()) Die("report", "expected an empty line, got '" + line + "'");
      continue;
    }
    report::Row row;
    if (report::ParseResultLine(line, &row) != nullptr || row.label != rows[i].label)
      Die("report", std::string("expected row ") + rows[i].label + ", got '" + line + "'");
    fuzz::Check(rows[i].label, in, row.hash, rows[i].hash);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Iterations = 1;
  SetConsoleDevice({CaptureWrite, NoInput, NotTerminal});
  SetAllocator({PassAllocate, PassRelease});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t n) {
  const fuzz::Input in = fuzz::Decode(bytes, n);
  const fuzz::OffsetBuffer buffer(in);
  const uint8_t* p = buffer.data();
  const auto len = static_cast<uint32_t>(in.size);

  const auto crc32 = static_cast<uint32_t>(::crc32(0, p, len));
  fuzz::Check("CRC32Calc", in, CRC32Calc(p, len), crc32);
  // The program's sizes start at 1, so an empty buffer never reaches a pass.
  if (len == 0) {
    fuzz::Check("CRC32Calc(nullptr, 0)", in, CRC32Calc(nullptr, 0), 0);
    return 0;
  }

  passBlock = &buffer;
  handedOut = released = false;
  captured.clear();
  try {
    RunPass(len);
    Output.Flush();
  } catch (const Exception& e) {
    Die("RunPass", std::string(e.ClassName()) + ": " + e.what());
  }
  if (!released) Die("allocator", "the pass's block was not released");
  passBlock = nullptr;

  const auto s = reinterpret_cast<const char*>(p);
  CheckReport(in, {{"pascal", crc32},
                   {"assembler", crc32},
                   {"crc32cfast", reference::Crc32cBitwise(p, len)},
                   {nullptr, 0},
                   {"libcrc32.dll", crc32},
                   {"zlib1.dll", crc32},
                   {"libzlib1.dll", crc32},
                   {nullptr, 0},
                   {"CityHash32", absl::hash_internal::CityHash32(s, len)},
                   {"CityHash64", static_cast<uint32_t>(absl::hash_internal::CityHash64(s, len))}});
  return 0;
}
