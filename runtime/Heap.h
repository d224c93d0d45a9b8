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

// The start-up check of the heap: false when it cannot supply a small block (16 KB), and then
// no error could be raised and reported either.
bool HeapCanRaise();

struct Allocator {
  void* (*Allocate)(std::size_t Count, std::size_t Size);  // calloc's contract
  void (*Release)(void* Block);
};
// Replaces the allocator (tests make it fail); returns the previous one.
Allocator SetAllocator(Allocator NewAllocator);
