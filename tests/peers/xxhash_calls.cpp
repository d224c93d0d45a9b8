#include "xxhash_calls.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace xxhash_calls {
int plain = 0;
int dispatched = 0;
}  // namespace xxhash_calls

namespace {

using Xxh3 = uint64_t (*)(const void*, std::size_t);

// The library's own, the next definition after this program's.
Xxh3 Next(const char* name) {
  const auto next = reinterpret_cast<Xxh3>(dlsym(RTLD_NEXT, name));
  if (next == nullptr) {
    std::fprintf(stderr, "no %s after the test's own: %s\n", name, dlerror());
    std::abort();
  }
  return next;
}

}  // namespace

extern "C" uint64_t XXH3_64bits(const void* input, std::size_t length) {
  static const Xxh3 next = Next("XXH3_64bits");
  ++xxhash_calls::plain;
  return next(input, length);
}

extern "C" uint64_t XXH3_64bits_dispatch(const void* input, std::size_t length) {
  static const Xxh3 next = Next("XXH3_64bits_dispatch");
  ++xxhash_calls::dispatched;
  return next(input, length);
}
