/* The platform's misbehaviour of the faulting stand-in library. */
#pragma once

/* Does What ("segv", "bus", "ill", "fpe", "abrt", "trap", "exit" or "wait"; on Windows also
 * "exitprocess", which ends the process with ExitProcess(3)); Marker: the file "wait" creates first. */
void Misbehave(const char* What, const char* Marker);
