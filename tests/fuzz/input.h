// The input format shared by every fuzz target, and the heap buffer the data is hashed in.
//
//   byte 0      start offset of the data in its heap block: the low 4 bits (0..15)
//   bytes 1-2   split point, little-endian, taken modulo (data length + 1)
//   bytes 3..   the data
//
// Inputs shorter than the header read the missing bytes as 0 and have no data.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

constexpr std::size_t kHeaderSize = 3;

struct Input {
  unsigned offset = 0;
  std::size_t split = 0;  // 0..size
  const uint8_t* data = nullptr;
  std::size_t size = 0;
};

inline Input Decode(const uint8_t* bytes, std::size_t n) {
  uint8_t header[kHeaderSize] = {};
  for (std::size_t i = 0; i < n && i < kHeaderSize; ++i) header[i] = bytes[i];
  Input in;
  in.offset = header[0] & 15u;
  if (n > kHeaderSize) {
    in.data = bytes + kHeaderSize;
    in.size = n - kHeaderSize;
  }
  in.split = (header[1] | static_cast<std::size_t>(header[2]) << 8) % (in.size + 1);
  return in;
}

// The data copied to offset bytes past a malloc'd (16-aligned) address, so the routines see every
// alignment. The block ends with the data, so AddressSanitizer stops a read past it; the bytes
// before it are poisoned too, as far as its 8-byte shadow granules allow.
class OffsetBuffer {
 public:
  explicit OffsetBuffer(const Input& in) : offset_(in.offset), size_(in.size) {
    // Even an empty block is a real one: under AddressSanitizer any read of it is a finding.
    base_ = static_cast<uint8_t*>(std::malloc(offset_ + size_));
    if (base_ == nullptr && offset_ + size_ != 0) std::abort();
    if (size_ != 0) std::memcpy(base_ + offset_, in.data, size_);
    ASAN_POISON_MEMORY_REGION(base_, offset_);
  }
  ~OffsetBuffer() {
    ASAN_UNPOISON_MEMORY_REGION(base_, offset_);
    std::free(base_);
  }
  OffsetBuffer(const OffsetBuffer&) = delete;
  OffsetBuffer& operator=(const OffsetBuffer&) = delete;

  uint8_t* data() const { return base_ + offset_; }
  std::size_t size() const { return size_; }

 private:
  uint8_t* base_ = nullptr;
  std::size_t offset_, size_;
};

// A disagreement: one line saying what and where, then abort, which libFuzzer reports as a
// crash and saves the input for.
[[noreturn]] inline void Fail(const char* what, const Input& in, uint64_t got, uint64_t expected) {
  std::fprintf(stderr, "MISMATCH %s: len %zu offset %u split %zu: got 0x%llX, expected 0x%llX\n", what,
               in.size, in.offset, in.split, static_cast<unsigned long long>(got),
               static_cast<unsigned long long>(expected));
  std::abort();
}

inline void Check(const char* what, const Input& in, uint64_t got, uint64_t expected) {
  if (got != expected) Fail(what, in, got, expected);
}

}  // namespace fuzz
