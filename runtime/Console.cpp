#include "runtime/Console.h"

#include <algorithm>
#include <cstring>

#include "runtime/Exceptions.h"
#include "runtime/Termination.h"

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
  complete_ = 0;
  sent_ = 0;
  used_ = 0;
  fd_ = Fd;
  terminal_ = Device().IsTerminal(Fd);
}

void TextFile::WriteLn(std::string_view Text) {
  // A line that does not fit sends the block out first, so a block ends at a line end.
  if (used_ + Text.size() + LineEnd.size() > BufferSize) Flush();
  Append(Text);
  Append(LineEnd);
  complete_ = used_;
  if (terminal_) Flush();
}

// Only a line longer than the whole buffer ever fills it; it goes out in pieces.
void TextFile::Append(std::string_view Text) {
  while (!Text.empty()) {
    if (used_ == BufferSize) Flush();
    const std::size_t n = std::min(Text.size(), BufferSize - used_);
    std::memcpy(buffer_ + used_, Text.data(), n);
    used_ += n;
    Text.remove_prefix(n);
  }
}

void TextFile::Flush() {
  if (used_ == 0) return;
  const int error = Send(used_);
  // Whatever the outcome, these bytes are done with: after a failure they are not retried and
  // not written again behind later lines. complete_ first: SaveLines never sees lines to save
  // that have gone out.
  complete_ = 0;
  sent_ = 0;
  used_ = 0;
  if (error) throw EInOutError(error);
}

int TextFile::Send(std::size_t To) noexcept {
  while (sent_ < To) {
    const std::size_t from = sent_;
    std::size_t written = 0;
    writing_ = true;
    const int error = Device().Write(fd_, buffer_ + from, To - from, &written);
    if (error == 0) sent_ = from + written;
    writing_ = false;
    EndIfInterrupted();
    if (error == 0) continue;
    // A block begins at a line end, so what follows the block's last line end is a torn line.
    std::size_t whole = sent_;
    while (whole > 0 && buffer_[whole - 1] != '\n') --whole;
    if (whole < sent_) Device().CutBack(fd_, sent_ - whole);
    return error;
  }
  return 0;
}

void TextFile::SaveLines() noexcept {
  const std::size_t to = complete_;
  if (sent_ < to) Send(to);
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

void WriteErrorReport(std::string_view Line) noexcept {
  char text[256];
  const std::size_t size = std::min(Line.size(), sizeof text - LineEnd.size());
  std::memcpy(text, Line.data(), size);
  std::memcpy(text + size, LineEnd.data(), LineEnd.size());
  for (std::size_t sent = 0, total = size + LineEnd.size(); sent < total;) {
    std::size_t written = 0;
    if (Device().Write(2, text + sent, total - sent, &written)) return;
    sent += written;
  }
}
