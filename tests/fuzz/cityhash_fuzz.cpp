// Our CityHash32 and CityHash64 against abseil's copy of CityHash v1.1.
#include <absl/hash/internal/city.h>

#include <cstddef>
#include <cstdint>

#include "cityhash/cityhash.h"
#include "tests/fuzz/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t n) {
  const fuzz::Input in = fuzz::Decode(bytes, n);
  const fuzz::OffsetBuffer buffer(in);
  const auto* s = reinterpret_cast<const char*>(buffer.data());

  fuzz::Check("CityHash32", in, CityHash32(s, in.size), absl::hash_internal::CityHash32(s, in.size));
  fuzz::Check("CityHash64", in, CityHash64(s, in.size), absl::hash_internal::CityHash64(s, in.size));
  return 0;
}
