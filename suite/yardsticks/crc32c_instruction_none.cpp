// No CRC-32C instruction here (or none this build knows): the row is left out.
#include "suite/yardsticks/crc32c_instruction.h"

bool Crc32cInstructionAvailable() { return false; }

// Never called: the row is not registered where the instruction is not available.
uint32_t crc32c_instruction(uint32_t Crc, const void*, uint32_t) { return Crc; }
