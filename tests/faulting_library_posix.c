#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tests/faulting_library.h"

void Misbehave(const char* What, const char* Marker) {
  if (strcmp(What, "segv") == 0) {
    *(volatile int*)0 = 1;
  } else if (strcmp(What, "bus") == 0) {
    /* A page of a file beyond its end. */
    FILE* file = tmpfile();
    volatile const char* page = mmap(NULL, 4096, PROT_READ, MAP_SHARED, fileno(file), 0);
    if (page != MAP_FAILED) (void)page[0];
  } else if (strcmp(What, "ill") == 0) {
    raise(SIGILL); /* an illegal instruction differs by processor; the signal does not */
  } else if (strcmp(What, "fpe") == 0) {
    raise(SIGFPE); /* not every processor traps an integer division by zero */
  } else if (strcmp(What, "abrt") == 0) {
    abort();
  } else if (strcmp(What, "trap") == 0) {
    raise(SIGTRAP);
  } else if (strcmp(What, "exit") == 0) {
    exit(3);
  } else if (strcmp(What, "quick_exit") == 0) {
    quick_exit(4);
  } else if (strcmp(What, "pthread_exit") == 0) {
    pthread_exit(NULL);
  } else if (strcmp(What, "stop") == 0) {
    raise(SIGSTOP); /* goes on once continued */
  } else if (strcmp(What, "wait") == 0) {
    if (Marker) close(open(Marker, O_WRONLY | O_CREAT, 0600));
    for (;;) pause();
  }
}
