// "CityHash.dll": CityHash32 and CityHash64 of CityHash v1.1.
#pragma once

// The platform's binding, from the directory CMake puts on the include path: inline calls of
// the system libraries on Linux (bindings/posix), the DLLs' imports on Windows (bindings/win32).
#include "CityHash_binding.h"
