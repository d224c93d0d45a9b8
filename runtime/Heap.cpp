#include "runtime/Heap.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Exceptions.h"

namespace {

// calloc leaves memory fresh from the system untouched, and reading an untouched page maps the
// kernel's single shared zero page: a 50 KB buffer would then be one 4 KB page in the cache, and
// the fast routines would be timed from L1 alone. Writing the zeros gives every page of the
// block memory of its own, as data in real use has.
void* ZeroFilled(std::size_t Count, std::size_t Size) {
  void* block = std::calloc(Count, Size);
  if (block == nullptr) return nullptr;
  // The compiler must not drop the memset as redundant after calloc.
  asm volatile("" : : "r"(block) : "memory");
  std::memset(block, 0, Count * Size);  // no overflow: calloc checked Count * Size
  return block;
}

Allocator allocator = {ZeroFilled, std::free};

// Raising an error allocates its object; when the heap has nothing left, the C++ runtime takes it
// from an emergency pool of its own, which it allocates at start-up. A heap that cannot supply
// this much at start may not have supplied that pool either: then the first error would end the
// program without its report.
constexpr std::size_t CheckSize = 16 * 1024;

}  // namespace

bool HeapCanRaise() {
  void* block = std::malloc(CheckSize);
  // The compiler must not drop the pair, nor take it to have succeeded.
  asm volatile("" : "+r"(block) : : "memory");
  const bool got = block != nullptr;
  std::free(block);
  return got;
}

void* GetMem(std::size_t Size) {
  // calloc(0, 1) may legally return null; a zero-size request is not a failure.
  void* block = allocator.Allocate(Size == 0 ? 1 : Size, 1);
  if (block == nullptr) throw EOutOfMemory();
  return block;
}

void FreeMem(void* Block) { allocator.Release(Block); }

Allocator SetAllocator(Allocator NewAllocator) {
  const Allocator old = allocator;
  allocator = NewAllocator;
  return old;
}
