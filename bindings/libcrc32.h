// "libcrc32.dll": crc32 with the interface of zlib's (running checksum, data, length).
#pragma once

// The platform's binding, from the directory CMake puts on the include path: inline calls of
// the system libraries on Linux (bindings/posix), the DLLs' imports on Windows (bindings/win32).
#include "libcrc32_binding.h"
