// "CityHash.dll" on Windows: cityhash/'s declarations, imported from the DLL. Declared dllimport,
// each is called through its slot, which the loader fills (Libraries.cmake), as a DLL's function
// is: one indirect call, with no jump through a stub between.
#pragma once

#include "cityhash/cityhash.h"

[[gnu::dllimport]] uint32_t CityHash32(const char *s, size_t len);
[[gnu::dllimport]] uint64_t CityHash64(const char *s, size_t len);
