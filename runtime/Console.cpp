#include "runtime/Console.h"

#include "runtime/Exceptions.h"

namespace {

ConsoleDevice& Device() {
  static ConsoleDevice device = PlatformConsoleDevice();
  return device;
}

constexpr std::string_view LineEnd = "\r\n";

}  // namespace

TextFile Output(1);
TextFile Input(0);

ConsoleDevice SetConsoleDevice(ConsoleDevice NewDevice) {
  const ConsoleDevice old = Device();
  Device() = NewDevice;
  // Terminal or not is a property of the device too.
  Output.Assign(Output.Fd());
  Input.Assign(Input.Fd());
  return old;
}

void TextFile::Assign(int Fd) {
  fd_ = Fd;
  terminal_ = Device().IsTerminal(Fd);
  buffer_.clear();
}

void TextFile::WriteLn(std::string_view Text) {
  buffer_.append(Text);
  buffer_.append(LineEnd);
  if (terminal_ || buffer_.size() >= BufferSize) Flush();
}

void TextFile::Flush() {
  if (buffer_.empty()) return;
  // Whatever the outcome, these bytes are done with: after a failure they are not retried
  // and not written again behind later lines.
  std::string pending;
  pending.swap(buffer_);
  if (const int error = Device().Write(fd_, pending.data(), pending.size())) throw EInOutError(error);
}

void TextFile::ReadLn() {
  Output.Flush();
  // One byte at a time, so that nothing after the line is taken from a shared input.
  char c = 0;
  for (;;) {
    std::size_t got = 0;
    if (const int error = Device().Read(fd_, &c, 1, &got)) throw EInOutError(error);
    if (got == 0 || c == '\n') return;
  }
}

void WriteErrorReport(std::string_view Line) {
  std::string text(Line);
  text.append(LineEnd);
  Device().Write(2, text.data(), text.size());
}
