#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "tests/faulting_library.h"

void Misbehave(const char* What, const char* Marker) {
  if (strcmp(What, "segv") == 0) {
    *(volatile int*)0 = 1;
  } else if (strcmp(What, "fpe") == 0) {
    volatile int zero = 0;
    volatile int quotient = 1 / zero;
    (void)quotient;
  } else if (strcmp(What, "ill") == 0) {
    __builtin_trap();
  } else if (strcmp(What, "abrt") == 0) {
    abort();
  } else if (strcmp(What, "exit") == 0) {
    exit(3);
  } else if (strcmp(What, "exitprocess") == 0) {
    ExitProcess(3);
  } else if (strcmp(What, "exitthread") == 0) {
    ExitThread(3);
  } else if (strcmp(What, "wait") == 0) {
    if (Marker) CloseHandle(CreateFileA(Marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    for (;;) Sleep(INFINITE);
  }
}
