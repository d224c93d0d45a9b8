#include <cerrno>

#include "runtime/Exceptions.h"

// The runtime's special I/O texts are tied to its own codes (2 file not found, 3 invalid
// filename, 4 too many open files, 5 access denied, 101 disk full). errno numbers mean other
// things (5 is EIO), so the texts are chosen by meaning, not by number.
const char* EInOutError::SpecialMessage(int ErrorCode) noexcept {
  switch (ErrorCode) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    default:
      return nullptr;
  }
}
