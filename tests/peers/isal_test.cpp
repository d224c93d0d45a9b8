#include "suite/peers/isal.h"

#include <random>

#include "checksums/BitwiseCRC.h"
#include "peer_test.h"

TEST(isal, KnownAnswers) { ExpectPeers(peers::isal::Rows, {"isal_crc32_iscsi"}); }

// ISA-L picks its code by processor and length: the row must be the standard CRC-32C at every
// length and alignment, as the bit-wise one computes it.
TEST(isal, EqualsBitwiseCrc32c) {
  const auto& row = std::get<0>(peers::isal::Rows);
  std::vector<uint8_t> bytes(70000 + 16);
  std::mt19937 generator(21);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
  for (uint32_t length : {0u, 1u, 2u, 3u, 7u, 8u, 15u, 16u, 31u, 32u, 63u, 64u, 127u, 128u, 255u, 256u, 257u, 1023u,
                          1024u, 4095u, 4096u, 51200u, 65536u, 70000u})
    for (uint32_t offset : {0u, 1u, 3u, 8u})
      EXPECT_EQ(row.compute(bytes.data() + offset, length), bitwise::Crc32c(bytes.data() + offset, length))
          << length << " bytes at " << offset;
}
