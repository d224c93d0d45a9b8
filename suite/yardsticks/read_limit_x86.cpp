// x86-64 and 32-bit x86: the widest form that the processor has, chosen once before main and
// called through a pointer. Up to 64 bytes it reads in place with the widest integer loads the
// build has: 8 bytes on x86-64, 4 on 32-bit x86, where each 8-byte word is read in two halves.
#include <cstdint>
#include <string>

#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_x86.h"

uint64_t (*const read_limit_loop)(const void* Data, uint32_t Len) = read_limit_x86::Choose().loop;

const char* ReadLimitForm() {
  static const std::string form = read_limit_x86::Choose().name + "; in place with " +
                                  std::to_string(sizeof(uintptr_t)) + "-byte and smaller loads up to 64";
  return form.c_str();
}
const char* VectorWidth() { return read_limit_x86::Choose().width.c_str(); }

read_limit_x86::Loop* read_limit_x86::Chosen() { return read_limit_loop; }
