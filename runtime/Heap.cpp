#include "runtime/Heap.h"

#include <cstdlib>

#include "runtime/Exceptions.h"

namespace {

Allocator allocator = {std::calloc, std::free};

}  // namespace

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
