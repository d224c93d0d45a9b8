// ISA-L's CRC-32C, the peer of crc32cfast.
#pragma once

#include <isa-l/crc.h>

#include <tuple>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"
#include "upper_halves.h"  // the platform's (chosen by CMake)

namespace peers::isal {

// The check value of the CRC catalogues, and the CRC-32C examples of iSCSI (RFC 3720, B.4),
// which google/crc32c tests too: 32 zeros, 32 bytes of 0xFF, 0 to 31 and 31 to 0.
inline KnownAnswers Answers() {
  KnownAnswers known{"CRC-32C's check value; RFC 3720 B.4", {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, {}};
  known.input.resize(9 + 4 * 32);
  for (int i = 0; i < 32; ++i) {
    known.input[9 + i] = 0x00;
    known.input[9 + 32 + i] = 0xFF;
    known.input[9 + 64 + i] = static_cast<uint8_t>(i);
    known.input[9 + 96 + i] = static_cast<uint8_t>(31 - i);
  }
  known.answers = {
      {0, 9, 0xE3069283},   // "123456789"
      {9, 32, 0x8A9136AA},  // zeros
      {41, 32, 0x62A8AB43}, // 0xFF
      {73, 32, 0x46DD794E}, // ascending
      {105, 32, 0x113FDB5C},  // descending
      {0, 0, 0x00000000},
  };
  return known;
}

// ISA-L's CRCs take the register as it is and return it uninverted: ~0 in and ~ out make the
// standard CRC-32C. ISA-L's buffer is not const, but it is only read.
inline constexpr std::tuple Rows{
    Peer{rows::Row{{nullptr, "isal_crc32_iscsi", 0, rows::Family::Crc32c, rows::Kind::Peer, rows::Reference::Crc32cBitwise,
                    "ISA-L crc32_iscsi, CRC-32C in the code ISA-L picks for the processor at run time (x86-64: "
                    "the crc32 instruction in three streams joined by PCLMULQDQ, or AVX-512 folding; arm64: its "
                    "CRC32C instructions or PMULL folding, by processor; elsewhere, 32-bit x86 included, its "
                    "portable C, a byte-wise table)",
                    "Intel ISA-L crc32_iscsi", std::get<3>(rows::ReportRows).info.package},
                   [](const uint8_t* Data, uint32_t Len) {
                     // Its AVX-512 folding leaves the vector registers' upper halves in use.
                     const uint32_t crc = ~crc32_iscsi(const_cast<unsigned char*>(Data), static_cast<int>(Len), 0xFFFFFFFFu);
                     ClearUpperHalves();
                     return crc;
                   }},
         &Answers},
};

}  // namespace peers::isal
