// x86-64: the widest form that the processor has is chosen once, by the loader, as GCC's
// target_clones does (an ifunc).
#include <string>

#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_x86.h"

using read_limit_x86::Choose;
using read_limit_x86::Fold;

extern "C" __attribute__((no_sanitize("address", "undefined"))) Fold* hashbench_resolve_read_limit() { return Choose().fold; }

uint64_t read_limit_loop(const void* Data, uint32_t Len) __attribute__((ifunc("hashbench_resolve_read_limit")));

const char* ReadLimitForm() {
  static const std::string form = std::string(Choose().name) + ", in place with 8-byte and smaller loads up to 64";
  return form.c_str();
}
const char* VectorWidth() { return Choose().width; }
