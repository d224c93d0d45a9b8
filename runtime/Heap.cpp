#include "runtime/Heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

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

// Raising an error allocates its object; when the heap has nothing left, the C++ runtime falls
// back on an emergency pool that it takes at start-up, and without that pool it terminates. The
// reserve is what such a raise finds. It comes from malloc, which the error objects use too.
constexpr std::size_t ReserveSize = 16 * 1024;
void* reserve = nullptr;

void GiveBackReserve() {
  std::free(reserve);
  reserve = nullptr;
}

// operator new calls this when malloc fails.
void NewFailed() {
  GiveBackReserve();
  throw std::bad_alloc();
}

}  // namespace

bool ReserveMem() {
  std::set_new_handler(NewFailed);
  if (reserve == nullptr) reserve = std::malloc(ReserveSize);
  return reserve != nullptr;
}

void* GetMem(std::size_t Size) {
  // calloc(0, 1) may legally return null; a zero-size request is not a failure.
  void* block = allocator.Allocate(Size == 0 ? 1 : Size, 1);
  if (block == nullptr) {
    GiveBackReserve();
    throw EOutOfMemory();
  }
  return block;
}

void FreeMem(void* Block) { allocator.Release(Block); }

Allocator SetAllocator(Allocator NewAllocator) {
  const Allocator old = allocator;
  allocator = NewAllocator;
  return old;
}
