// The program's heap: zero-filled blocks whose pages are memory of their own.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "runtime/Exceptions.h"
#include "runtime/Heap.h"
#include "runtime/LittleEndian.h"
#include "tests/process.h"

namespace {

// The page frame behind the page at Address, from /proc/self/pagemap; 0 when the system does
// not tell (it shows frame numbers only to privileged processes).
uint64_t FrameOf(const void* address) {
  const long page = sysconf(_SC_PAGESIZE);
  const int fd = open("/proc/self/pagemap", O_RDONLY);
  if (fd < 0) return 0;
  uint64_t entry = 0;
  const off_t at = static_cast<off_t>(reinterpret_cast<uintptr_t>(address) / page * sizeof entry);
  const bool read = pread(fd, &entry, sizeof entry, at) == sizeof entry;
  close(fd);
  const bool present = entry >> 63;
  return read && present ? entry & ((uint64_t{1} << 55) - 1) : 0;
}

// Reading untouched memory maps the one shared zero page for each page read, which would let
// a whole pass buffer sit in the cache as a single page.
TEST(Heap, EveryPageOfABlockIsZeroAndMemoryOfItsOwn) {
  if (process::UnderEmulation() && HostIsBigEndian) {
    GTEST_SKIP() << "qemu-user passes /proc/self/pagemap through in the host's byte order";
  }
  constexpr std::size_t Size = 51200 * 4;  // past the size where calloc maps fresh memory itself
  const long page = sysconf(_SC_PAGESIZE);
  for (std::size_t size : {std::size_t{51200}, Size}) {
    const HeapBlock block(GetMem(size));
    const auto* bytes = static_cast<const volatile uint8_t*>(block.get());
    uint8_t any = 0;
    for (std::size_t i = 0; i < size; ++i) any |= bytes[i];  // the routines' view: read only
    EXPECT_EQ(any, 0) << size;

    std::set<uint64_t> frames;
    std::size_t pages = 0;
    for (std::size_t off = 0; off < size; off += static_cast<std::size_t>(page), ++pages) {
      const uint64_t frame = FrameOf(const_cast<const uint8_t*>(bytes) + off);
      if (frame == 0) GTEST_SKIP() << "page frames are not visible to this process";
      frames.insert(frame);
    }
    EXPECT_EQ(frames.size(), pages) << "pages of a " << size << "-byte block share memory";
  }
}

void* NoMemory(std::size_t, std::size_t) { return nullptr; }

TEST(Heap, NoBytesIsStillABlockAndFailureIsEOutOfMemory) {
  const HeapBlock empty(GetMem(0));
  EXPECT_NE(empty.get(), nullptr);

  const Allocator previous = SetAllocator({NoMemory, [](void*) {}});
  EXPECT_THROW(GetMem(1), EOutOfMemory);
  SetAllocator(previous);
}

}  // namespace
