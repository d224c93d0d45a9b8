#include "runtime/Format.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "runtime/Exceptions.h"

namespace {

// vsnprintf fails on a text longer than INT_MAX, a character it cannot convert, or no memory
// for its work: never an empty text in place of the line.
[[noreturn]] void FormatFailed(int Error) {
  if (Error == ENOMEM) throw EOutOfMemory();
  throw Exception("Format failed");
}

}  // namespace

std::string Format(const char* Fmt, ...) {
  va_list args;
  va_start(args, Fmt);
  errno = 0;
  const int size = std::vsnprintf(nullptr, 0, Fmt, args);
  int error = errno;
  va_end(args);
  if (size < 0) FormatFailed(error);
  std::string text(static_cast<std::size_t>(size), '\0');
  va_start(args, Fmt);
  errno = 0;
  const int written = std::vsnprintf(text.data(), text.size() + 1, Fmt, args);
  error = errno;
  va_end(args);
  if (written != size) FormatFailed(error);
  return text;
}

std::string IntToStr(int64_t Value) { return Format("%" PRId64, Value); }

std::string IntToHex(uint32_t Value, int Digits) { return Format("%0*" PRIX32, Digits, Value); }
