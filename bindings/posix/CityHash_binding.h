// "CityHash.dll": CityHash32 and CityHash64 of CityHash v1.1. No system library offers them, so
// they are our own, linked in statically.
#pragma once

#include "cityhash/cityhash.h"
