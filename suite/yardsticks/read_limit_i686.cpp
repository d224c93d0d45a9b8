// 32-bit x86: the widest form that the processor has, chosen once as the program starts (PE has
// no ifunc) and called through a pointer. 32-bit code has no 8-byte integer loads: up to 64
// bytes, in place, each 8-byte word is read in two halves.
#include <string>

#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_x86.h"

namespace {
read_limit_x86::Fold* const Chosen = read_limit_x86::Choose().fold;
}  // namespace

uint64_t read_limit_loop(const void* Data, uint32_t Len) { return Chosen(Data, Len); }

const char* ReadLimitForm() {
  static const std::string form =
      std::string(read_limit_x86::Choose().name) + ", in place with 4-byte and smaller loads up to 64";
  return form.c_str();
}
const char* VectorWidth() { return read_limit_x86::Choose().width; }
