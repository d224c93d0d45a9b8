// "zlib1.dll" (zlib itself) and "libzlib1.dll" (libdeflate, its libdeflate_crc32 exported as
// crc32) on Windows.
#pragma once

#include <cstdint>

// Both DLLs export crc32: their slots (made from bindings/win32/Libraries.cmake) give them the
// names zlib1_crc32 and libzlib1_crc32, so the loader binds each DLL's crc32 on its own. Declared
// dllimport, each is called through its slot, as a DLL's function is.
extern "C" {
[[gnu::dllimport]] uint32_t zlib1_crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len);
[[gnu::dllimport]] uint32_t libzlib1_crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len);
}

namespace zlib1 {

inline constexpr const char* About = "zlib, crc32 (Debian's MinGW build of zlib)";
// What the DLL calls, and where the folder's zlib1.dll comes from.
inline constexpr const char* Call = "zlib crc32";
inline constexpr const char* Package = "Debian's MinGW build, libz-mingw-w64-dev";

inline uint32_t crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len) { return zlib1_crc32(Crc, Data, Len); }

}  // namespace zlib1

namespace libzlib1 {

inline constexpr const char* About = "libdeflate, libdeflate_crc32 exported as crc32";
inline constexpr const char* Call = "libdeflate libdeflate_crc32";
inline constexpr const char* Package = "built from Debian's libdeflate";

inline uint32_t crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len) { return libzlib1_crc32(Crc, Data, Len); }

}  // namespace libzlib1
