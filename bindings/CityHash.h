// "CityHash.dll": CityHash32 and CityHash64 of CityHash v1.1. No system library offers them, so
// they are our own: linked in statically on Linux, and on Windows the DLL built from cityhash/,
// whose thunks (made from bindings/win32/Libraries.cmake) bind these very declarations
// to its exports.
#pragma once

#include "cityhash/cityhash.h"
