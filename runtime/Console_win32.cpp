#include <windows.h>

#include <io.h>

#include "runtime/Console.h"

namespace {

// Descriptors 0 to 2 are the standard handles; any other is a C runtime descriptor (the tests
// attach files), used only for its handle: the bytes never pass through the runtime's text mode,
// which would turn CR LF into CR CR LF.
HANDLE HandleOf(int Fd) {
  switch (Fd) {
    case 0: return GetStdHandle(STD_INPUT_HANDLE);
    case 1: return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return GetStdHandle(STD_ERROR_HANDLE);
    default: return reinterpret_cast<HANDLE>(_get_osfhandle(Fd));
  }
}

// The handles are synchronous: a full pipe makes WriteFile wait.
int Win32Write(int Fd, const char* Data, std::size_t Size, std::size_t* Written) {
  *Written = 0;
  const DWORD chunk = Size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(Size);
  DWORD written = 0;
  if (!WriteFile(HandleOf(Fd), Data, chunk, &written, nullptr)) return static_cast<int>(GetLastError());
  // A write that succeeds without writing is what a full disk does: never spin on it.
  if (written == 0) return ERROR_DISK_FULL;
  *Written = written;
  return 0;
}

int Win32Read(int Fd, char* Data, std::size_t Size, std::size_t* Got) {
  DWORD got = 0;
  const DWORD want = Size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(Size);
  if (!ReadFile(HandleOf(Fd), Data, want, &got, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is the end of the input.
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) return static_cast<int>(error);
    got = 0;
  }
  *Got = got;
  return 0;
}

// A terminal is a character device with a console mode (not NUL, not a printer port).
bool Win32IsTerminal(int Fd) {
  const HANDLE handle = HandleOf(Fd);
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// The program's last write ended at the end of the file: the output is written from its start or
// appended.
bool Win32CutBack(int Fd, std::size_t Count) {
  const HANDLE handle = HandleOf(Fd);
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(Count);
  return SetFilePointerEx(handle, back, nullptr, FILE_END) && SetEndOfFile(handle);
}

}  // namespace

ConsoleDevice PlatformConsoleDevice() { return {Win32Write, Win32Read, Win32IsTerminal, Win32CutBack}; }

// No signals to set up: a write to a pipe without a reader simply fails.
void PrepareConsole() {}
