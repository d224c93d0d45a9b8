// The error classes of the runtime. Every error the program reports is an Exception; the
// report shows ClassName() (the plain class name, never a mangled type name) and Message().
//
// An error object carries its message in itself: raising, copying and reporting an error never
// take memory from the heap, so they still work when the heap has run out.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string_view>

class Exception : public std::exception {
 public:
  // Messages are short constants; a longer text is cut to MessageSize - 1 bytes.
  static constexpr std::size_t MessageSize = 64;

  explicit Exception(const char* Message) noexcept { std::snprintf(message_, MessageSize, "%s", Message); }
  virtual const char* ClassName() const noexcept { return "Exception"; }
  std::string_view Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_; }

 private:
  char message_[MessageSize];
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() noexcept : Exception("Out of memory") {}
  const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};

class EDivByZero : public Exception {
 public:
  EDivByZero() noexcept : Exception("Division by zero") {}
  const char* ClassName() const noexcept override { return "EDivByZero"; }
};

// A failed console read or write; ErrorCode is the operating system's code (errno here). The
// message is "I/O error N", or the runtime's own text where the code means one of its special
// cases.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int ErrorCode) noexcept : Exception(Text(ErrorCode).text), code_(ErrorCode) {}
  const char* ClassName() const noexcept override { return "EInOutError"; }
  int ErrorCode() const noexcept { return code_; }

  // The runtime's own text for ErrorCode, or null when it has none. Defined per platform,
  // because the codes are the platform's.
  static const char* SpecialMessage(int ErrorCode) noexcept;

 private:
  struct MessageText {
    char text[MessageSize];
  };
  static MessageText Text(int ErrorCode) noexcept {
    MessageText m;
    if (const char* special = SpecialMessage(ErrorCode)) {
      std::snprintf(m.text, MessageSize, "%s", special);
    } else {
      std::snprintf(m.text, MessageSize, "I/O error %d", ErrorCode);
    }
    return m;
  }

  int code_;
};
