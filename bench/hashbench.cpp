#include "bench/hashbench.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>

#include "bench/MeasureRow.h"
#include "bindings/CityHash.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"
#include "checksums/CRC32.h"
#include "checksums/crc32cfast.h"
#include "runtime/Console.h"
#include "runtime/Exceptions.h"
#include "runtime/Format.h"
#include "runtime/Heap.h"
#include "runtime/Random.h"

int32_t Iterations = 1000;

namespace {

// From fixed storage: the error may be that the heap has run out.
void ReportError(const Exception& E) {
  char line[128];
  std::snprintf(line, sizeof line, "%s: %s", E.ClassName(), E.what());
  Output.WriteLn(line);
}

}  // namespace

void ReportResult(const char* Label, uint64_t Hash, TimerStamp Elapsed) {
  const int64_t us = TimerMicroseconds(Elapsed);
  const std::string hex = IntToHex(static_cast<uint32_t>(Hash), 8);
  Output.WriteLn(Format("%15s  0x%s  %8" PRId64, Label, hex.c_str(), us));
}

void RunPass(uint32_t DataSize) {
  // Zero-filled and never written: every row reads the same bytes, and every printed hash is
  // the checksum of DataSize zero bytes, which anyone can recompute. The block also goes back to
  // the heap when a row fails.
  const HeapBlock block(GetMem(DataSize));
  const auto* buffer = static_cast<const uint8_t*>(block.get());

  Output.WriteLn("Data size = " + IntToStr(DataSize) + " bytes");
  Output.WriteLn();

  TimerStamp T = 0;
  // The table-driven CRC-32 written in place, over CRC32Table itself.
  MeasureRow("pascal", buffer, DataSize, T, [](const uint8_t* Data, uint32_t Len) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint32_t i = 0; i < Len; ++i) crc = CRC32Table[(Data[i] ^ crc) & 0xFF] ^ (crc >> 8);
    return ~crc;
  });
  MeasureRow("assembler", buffer, DataSize, T,
             [](const uint8_t* Data, uint32_t Len) { return CRC32Calc(Data, Len); });
  MeasureRow("crc32cfast", buffer, DataSize, T,
             [](const uint8_t* Data, uint32_t Len) { return crc32cfast(0, Data, Len); });
  Output.WriteLn();

  MeasureRow("libcrc32.dll", buffer, DataSize, T,
             [](const uint8_t* Data, uint32_t Len) { return libcrc32::crc32(0, Data, Len); });
  MeasureRow("zlib1.dll", buffer, DataSize, T,
             [](const uint8_t* Data, uint32_t Len) { return zlib1::crc32(0, Data, Len); });
  MeasureRow("libzlib1.dll", buffer, DataSize, T,
             [](const uint8_t* Data, uint32_t Len) { return libzlib1::crc32(0, Data, Len); });
  Output.WriteLn();

  MeasureRow("CityHash32", buffer, DataSize, T, [](const uint8_t* Data, uint32_t Len) {
    return CityHash32(reinterpret_cast<const char*>(Data), Len);
  });
  // The whole 64-bit value goes to the report, which shows its low half.
  MeasureRow("CityHash64", buffer, DataSize, T, [](const uint8_t* Data, uint32_t Len) {
    return CityHash64(reinterpret_cast<const char*>(Data), Len);
  });
}

void MainBlock() {
  try {
    Randomize();
    const int32_t BlockCount = Random(50) + 1;
    for (int pass = 0; pass < 10; ++pass) {
      const auto DataSize = static_cast<uint32_t>(Random(BlockCount * 1024)) + 1;
      RunPass(DataSize);
      Output.WriteLn("-----------------------------------------------");
      Output.WriteLn();
    }
  } catch (const Exception& E) {
    ReportError(E);
  } catch (const std::bad_alloc&) {
    ReportError(EOutOfMemory());
  }
  Output.WriteLn();
  Output.WriteLn("Press Enter to exit...");
  Input.ReadLn();
}
