// Elsewhere: the loop over 16-byte vectors, the width of NEON on arm64 (GCC splits or lowers
// them where the target has none).
#include "suite/yardsticks/read_limit.h"
#include "suite/yardsticks/read_limit_fold.h"

namespace {
uint64_t Fold16(const void* Data, uint32_t Len) { return read_limit_fold::Fold<16>(static_cast<const uint8_t*>(Data), Len); }
}  // namespace

uint64_t (*const read_limit_loop)(const void* Data, uint32_t Len) = Fold16;

const char* ReadLimitForm() { return "16-byte vectors from 65 bytes, aligned after one masked load; in place with 8-byte and smaller loads up to 64"; }
const char* VectorWidth() { return "16-byte vectors, 128-bit"; }
