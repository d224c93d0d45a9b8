/* The platform's misbehaviour of the faulting stand-in library. */
#pragma once

/* Does What ("segv", "bus", "ill", "fpe", "abrt", "trap", "exit" or "wait"; on Linux also
 * "quick_exit", which ends the process with quick_exit(4), "pthread_exit", which ends the calling
 * thread, and "stop", which stops the process with SIGSTOP and returns once it is continued; on
 * Windows also "exitprocess" and "exitthread", ExitProcess(3) and ExitThread(3)); Marker: the file
 * "wait" creates first. */
void Misbehave(const char* What, const char* Marker);
