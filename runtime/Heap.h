// The heap of the program: zero-filled blocks, or EOutOfMemory.
#pragma once

#include <cstddef>
#include <memory>

// Size bytes, all zero; raises EOutOfMemory ("Out of memory") when the heap has none.
void* GetMem(std::size_t Size);
void FreeMem(void* Block);

struct FreeMemDeleter {
  void operator()(void* Block) const { FreeMem(Block); }
};
using HeapBlock = std::unique_ptr<void, FreeMemDeleter>;

// Takes the reserve, a block of the heap kept back until the heap runs out: GetMem, and
// operator new (whose new-handler this installs), give it back just before they raise, so that
// the raise finds memory for its error object even under a hard limit. False when not even the
// reserve can be had; then no error could be raised either.
bool ReserveMem();

struct Allocator {
  void* (*Allocate)(std::size_t Count, std::size_t Size);  // calloc's contract
  void (*Release)(void* Block);
};
// Replaces the allocator (tests make it fail); returns the previous one.
Allocator SetAllocator(Allocator NewAllocator);
