#include <windows.h>

#include "runtime/Exceptions.h"

// Windows' codes 2 to 5 are the runtime's own special codes; both of its disk-full codes mean
// what the runtime's 101 means.
const char* EInOutError::SpecialMessage(int ErrorCode) noexcept {
  switch (ErrorCode) {
    case ERROR_FILE_NOT_FOUND:
      return "File not found";
    case ERROR_PATH_NOT_FOUND:
      return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_ACCESS_DENIED:
      return "File access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "Disk full";
    default:
      return nullptr;
  }
}
