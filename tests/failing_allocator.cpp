// Preloaded into the built program (LD_PRELOAD): malloc, calloc and realloc succeed up to the
// call before ALLOC_FAIL_FROM and fail from that call on, for good; unset or 0, none fails.
// ALLOC_COUNT_FILE, when set, receives the number of calls at exit.
//
// Under AddressSanitizer operator new does not go through malloc, so there it is counted and
// failed here as well (FAILING_OPERATOR_NEW), in the same order as the calls arrive.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

extern char** environ;

namespace {

long calls = 0;
long failFrom = 0;
bool configured = false;
int state = 0;  // 0: next functions unknown, 1: being looked up, 2: known

void* (*nextMalloc)(std::size_t);
void* (*nextCalloc)(std::size_t, std::size_t);
void* (*nextRealloc)(void*, std::size_t);
void (*nextFree)(void*);

// dlsym may allocate while the next functions are looked up.
alignas(16) char early[4096];
std::size_t earlyUsed = 0;

void* Early(std::size_t size) {
  if (earlyUsed + size > sizeof early) return nullptr;
  void* block = early + earlyUsed;
  earlyUsed += (size + 15) & ~std::size_t{15};
  return block;
}

bool Ready() {
  if (state == 2) return true;
  if (state == 1) return false;
  state = 1;
  nextMalloc = reinterpret_cast<void* (*)(std::size_t)>(dlsym(RTLD_NEXT, "malloc"));
  nextCalloc = reinterpret_cast<void* (*)(std::size_t, std::size_t)>(dlsym(RTLD_NEXT, "calloc"));
  nextRealloc = reinterpret_cast<void* (*)(void*, std::size_t)>(dlsym(RTLD_NEXT, "realloc"));
  nextFree = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "free"));
  state = 2;
  return true;
}

// Counts the call; true when it must fail. The environment is read once it is there (a
// sanitizer's runtime allocates before it is).
bool Fails() {
  ++calls;
  if (!configured && environ != nullptr) {
    configured = true;
    if (const char* from = std::getenv("ALLOC_FAIL_FROM")) failFrom = std::atol(from);
  }
  return failFrom > 0 && calls >= failFrom;
}

__attribute__((destructor)) void ReportCount() {
  const char* file = std::getenv("ALLOC_COUNT_FILE");
  if (file == nullptr) return;
  char text[32];
  const int size = std::snprintf(text, sizeof text, "%ld\n", calls);
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  (void)!write(fd, text, static_cast<std::size_t>(size));
  close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  if (!Ready()) return Early(size);
  return Fails() ? nullptr : nextMalloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  if (!Ready()) return count != 0 && size > sizeof early / count ? nullptr : Early(count * size);
  return Fails() ? nullptr : nextCalloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  if (!Ready()) return nullptr;
  return Fails() ? nullptr : nextRealloc(block, size);
}

void free(void* block) {
  if (block >= static_cast<void*>(early) && block < static_cast<void*>(early + sizeof early)) return;
  if (Ready()) nextFree(block);
}

}  // extern "C"

#ifdef FAILING_OPERATOR_NEW
// What operator new must do when memory fails: call the new-handler until it gives up.
void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
#endif
