// The error classes of the runtime. Every error the program reports is an Exception; the
// report shows ClassName() (the plain class name, never a mangled type name) and Message().
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : message_(std::move(Message)) {}
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
  const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};

class EDivByZero : public Exception {
 public:
  EDivByZero() : Exception("Division by zero") {}
  const char* ClassName() const noexcept override { return "EDivByZero"; }
};

// A failed console read or write; ErrorCode is the operating system's code (errno here).
class EInOutError : public Exception {
 public:
  explicit EInOutError(int ErrorCode) : Exception(InOutErrorMessage(ErrorCode)), code_(ErrorCode) {}
  const char* ClassName() const noexcept override { return "EInOutError"; }
  int ErrorCode() const noexcept { return code_; }

  // "I/O error N", or the runtime's own text where the code means one of its special cases.
  // Defined per platform, because the codes are the platform's.
  static std::string InOutErrorMessage(int ErrorCode);

 private:
  int code_;
};
