// The streaming mode's buffer: one block of zero bytes larger than the last-level cache, whose
// parts the calls read one after another, so that each call reads bytes no recent call has
// touched and they come from memory. Every streaming call of the suite, in its benchmarks and its
// rounds, takes the next part, so that no routine reads what another has just brought in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace suite {

struct StreamBuffer {
  const uint8_t* data = nullptr;  // 64-byte aligned
  std::size_t bytes = 0;
  std::size_t at = 0;

  // The next Len bytes, from the start again when they would run past the end.
  const uint8_t* Next(uint32_t Len) {
    if (at + Len > bytes) at = 0;
    const uint8_t* part = data + at;
    at += Len;
    return part;
  }
};

// Twice the largest size, at least four times the last-level cache.
std::size_t StreamBytes();
// The buffer, allocated and written at first use (std::bad_alloc when it cannot be had).
StreamBuffer& Stream();

// Allocates the largest buffers before anything is timed, the streaming buffer and the largest
// size's, so that a machine without the memory says so at once: false, with what could not be had
// in Error.
bool ReserveLargest(std::string& error);

}  // namespace suite
