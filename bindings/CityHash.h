// "CityHash.dll": CityHash32 and CityHash64 of CityHash v1.1. No system library offers them, so
// they are our own: linked in statically on Linux, and on Windows the DLL built from cityhash/,
// whose slots (made from bindings/win32/Libraries.cmake) bind these very declarations to its
// exports.
#pragma once

// The platform's binding, from the directory CMake puts on the include path: the static library's
// declarations on Linux (bindings/posix), the DLL's imports on Windows (bindings/win32).
#include "CityHash_binding.h"
