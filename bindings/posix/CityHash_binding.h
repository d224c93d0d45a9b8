// "CityHash.dll" on Linux: our cityhash/, linked in statically.
#pragma once

#include "cityhash/cityhash.h"
