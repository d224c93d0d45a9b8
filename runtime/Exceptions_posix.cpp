#include <cerrno>

#include "runtime/Exceptions.h"

// The runtime's special I/O texts are tied to its own codes (2 file not found, 3 invalid
// filename, 4 too many open files, 5 access denied, 101 disk full). errno numbers mean other
// things (5 is EIO), so the texts are chosen by meaning, not by number.
std::string EInOutError::InOutErrorMessage(int ErrorCode) {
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
      return "I/O error " + std::to_string(ErrorCode);
  }
}
