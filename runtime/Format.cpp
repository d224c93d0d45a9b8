#include "runtime/Format.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

std::string Format(const char* Fmt, ...) {
  va_list args;
  va_start(args, Fmt);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, Fmt, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    std::vsnprintf(text.data(), text.size() + 1, Fmt, again);
  }
  va_end(again);
  return text;
}

std::string IntToStr(int64_t Value) { return Format("%" PRId64, Value); }

std::string IntToHex(uint32_t Value, int Digits) { return Format("%0*" PRIX32, Digits, Value); }
