/* The platform's misbehaviour of the faulting stand-in library. */
#pragma once

/* Does What ("segv", "bus", "ill", "fpe" or "wait"); Marker: the file "wait" creates first. */
void Misbehave(const char* What, const char* Marker);
