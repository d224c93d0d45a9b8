// Hands a pass the block a test prepared (patterned bytes next to a guard page, or a fuzz input)
// instead of a fresh zero-filled one, through the heap's allocator seam, and notes how the pass
// used it. Needs no test framework.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Heap.h"

namespace fake {

struct PassBlock {
  static inline uint8_t* block = nullptr;
  static inline std::size_t size = 0;
  static inline bool taken = false, released = false;
  // A request for another size, a second request, or a release of something else.
  static inline bool misused = false;

  static void Offer(uint8_t* Block, std::size_t Size) {
    block = Block;
    size = Size;
    taken = released = misused = false;
  }
  // One request, of exactly the offered size; anything else gets no memory.
  static void* Allocate(std::size_t Count, std::size_t Size) {
    if (taken || block == nullptr || Count * Size != size) {
      misused = true;
      return nullptr;
    }
    taken = true;
    return block;
  }
  static void Release(void* Block) {
    if (!taken || released || Block != block) misused = true;
    released = true;
  }
};

// The block goes to the pass for as long as this lives; the previous allocator comes back after.
class ScopedPassBlock {
 public:
  ScopedPassBlock() : previous_(SetAllocator({PassBlock::Allocate, PassBlock::Release})) {}
  ~ScopedPassBlock() { SetAllocator(previous_); }
  ScopedPassBlock(const ScopedPassBlock&) = delete;
  ScopedPassBlock& operator=(const ScopedPassBlock&) = delete;

 private:
  Allocator previous_;
};

}  // namespace fake
