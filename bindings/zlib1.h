// "zlib1.dll" and "libzlib1.dll": crc32 with the interface of zlib's, in the namespaces zlib1 and
// libzlib1.
#pragma once

// The platform's binding, from the directory CMake puts on the include path: inline calls of
// the system libraries on Linux (bindings/posix), the DLLs' imports on Windows (bindings/win32).
#include "zlib1_binding.h"
