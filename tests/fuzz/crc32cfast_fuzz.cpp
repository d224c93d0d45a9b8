// crc32cfast against CRC-32C one bit at a time, whole and chained at the split point.
#include <cstddef>
#include <cstdint>

#include "checksums/crc32cfast.h"
#include "tests/fuzz/input.h"
#include "checksums/BitwiseCRC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t n) {
  const fuzz::Input in = fuzz::Decode(bytes, n);
  const fuzz::OffsetBuffer buffer(in);
  const uint8_t* p = buffer.data();
  const auto len = static_cast<uint32_t>(in.size);
  const auto split = static_cast<uint32_t>(in.split);

  const uint32_t expected = bitwise::Crc32c(p, len);
  fuzz::Check("crc32cfast(0, data)", in, crc32cfast(0, p, len), expected);
  // The second part starts at another alignment than the first, and from a non-zero register.
  const uint32_t first = crc32cfast(0, p, split);
  fuzz::Check("crc32cfast(crc32cfast(0, A), B)", in, crc32cfast(first, p + split, len - split), expected);
  return 0;
}
