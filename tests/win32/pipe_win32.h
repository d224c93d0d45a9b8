// POSIX pipe() for tests written against it, from the C runtime's _pipe (binary mode).
#pragma once

#include <fcntl.h>
#include <io.h>

inline int pipe(int Fds[2]) { return _pipe(Fds, 65536, _O_BINARY); }
