// "libcrc32.dll" on Windows: ISA-L's portable CRC-32 (its gzip CRC, the same checksum as zlib's),
// behind an export named crc32 with zlib's signature.
#pragma once

#include <cstdint>

// Three DLLs export crc32: the slots (made from bindings/win32/Libraries.cmake) give this one the
// name libcrc32_crc32, so the loader binds each DLL's crc32 on its own. Declared dllimport, it is
// called through its slot, as a DLL's function is.
extern "C" [[gnu::dllimport]] uint32_t libcrc32_crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len);

namespace libcrc32 {

inline constexpr const char* About =
    "Intel ISA-L, its portable crc32_gzip_refl_base (its assembly is for x86-64 only), wrapped to zlib's signature";
// What the DLL calls, and where it comes from: the folder's libcrc32.dll is built from Debian's
// source package.
inline constexpr const char* Call = "Intel ISA-L crc32_gzip_refl_base";
inline constexpr const char* Package = "built from Debian's libisal";

inline uint32_t crc32(uint32_t Crc, const uint8_t* Data, uint32_t Len) { return libcrc32_crc32(Crc, Data, Len); }

}  // namespace libcrc32
