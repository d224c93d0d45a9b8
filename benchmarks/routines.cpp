// The routines of the suite, in the order of the report, then abseil's CityHash. Each one is
// checked against a computation that shares no code with it.
#include <absl/hash/internal/city.h>

#include "benchmarks/suite.h"
#include "bindings/CityHash.h"
#include "bindings/libcrc32.h"
#include "bindings/zlib1.h"
#include "checksums/CRC32.h"
#include "checksums/crc32cfast.h"
#include "tests/reference.h"

namespace {

using suite::Register;

uint64_t BitwiseCrc32(const uint8_t* data, uint32_t len) { return reference::Crc32Bitwise(data, len); }
uint64_t BitwiseCrc32c(const uint8_t* data, uint32_t len) { return reference::Crc32cBitwise(data, len); }

// Our CityHash and abseil's are each other's reference.
uint64_t AbseilCity32(const uint8_t* data, uint32_t len) {
  return absl::hash_internal::CityHash32(reinterpret_cast<const char*>(data), len);
}
uint64_t AbseilCity64(const uint8_t* data, uint32_t len) {
  return absl::hash_internal::CityHash64(reinterpret_cast<const char*>(data), len);
}
uint64_t OurCity32(const uint8_t* data, uint32_t len) {
  return CityHash32(reinterpret_cast<const char*>(data), len);
}
uint64_t OurCity64(const uint8_t* data, uint32_t len) {
  return CityHash64(reinterpret_cast<const char*>(data), len);
}

// Lambdas, not function pointers: each benchmark makes a direct call, as the report does.
const bool registered = [] {
  Register("pascal", BitwiseCrc32, [](const uint8_t* Data, uint32_t Len) {
    // The loop that the "pascal" row writes in place, compiled the same way.
    uint32_t crc = 0xFFFFFFFF;
    for (uint32_t i = 0; i < Len; ++i) crc = CRC32Table[(Data[i] ^ crc) & 0xFF] ^ (crc >> 8);
    return ~crc;
  });
  Register("CRC32Calc", BitwiseCrc32, [](const uint8_t* Data, uint32_t Len) { return CRC32Calc(Data, Len); });
  Register("crc32cfast", BitwiseCrc32c,
           [](const uint8_t* Data, uint32_t Len) { return crc32cfast(0, Data, Len); });
  Register("isal_crc32", BitwiseCrc32,
           [](const uint8_t* Data, uint32_t Len) { return libcrc32::crc32(0, Data, Len); });
  Register("zlib_crc32", BitwiseCrc32,
           [](const uint8_t* Data, uint32_t Len) { return zlib1::crc32(0, Data, Len); });
  Register("libdeflate_crc32", BitwiseCrc32,
           [](const uint8_t* Data, uint32_t Len) { return libzlib1::crc32(0, Data, Len); });
  Register("CityHash32", AbseilCity32, [](const uint8_t* Data, uint32_t Len) {
    return CityHash32(reinterpret_cast<const char*>(Data), Len);
  });
  Register("CityHash64", AbseilCity64, [](const uint8_t* Data, uint32_t Len) {
    return CityHash64(reinterpret_cast<const char*>(Data), Len);
  });
  Register("abseil_CityHash32", OurCity32, [](const uint8_t* Data, uint32_t Len) {
    return absl::hash_internal::CityHash32(reinterpret_cast<const char*>(Data), Len);
  });
  Register("abseil_CityHash64", OurCity64, [](const uint8_t* Data, uint32_t Len) {
    return absl::hash_internal::CityHash64(reinterpret_cast<const char*>(Data), Len);
  });
  return true;
}();

}  // namespace
