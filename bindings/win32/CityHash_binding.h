// "CityHash.dll" on Windows: our cityhash/ built as a DLL that exports CityHash32 and CityHash64
// (cdecl, unmangled).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
uint32_t CityHash32(const char* s, size_t len);
uint64_t CityHash64(const char* s, size_t len);
}
