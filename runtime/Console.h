// The console text files Output (descriptor 1) and Input (descriptor 0).
//
// Bytes go out unchanged and every line ends with CR LF. On a terminal each line is written as
// soon as it ends; otherwise output is block-buffered and written when the next line would not
// fit in the buffer, before every read of Input (so a prompt is visible) and by Flush at exit. A
// failed write or read raises EInOutError. The buffer is part of the file itself, so writing
// never takes memory from the heap: the lines already measured and the error line still go out
// when the heap has run out.
#pragma once

#include <cstddef>
#include <string_view>

// What the console needs of the operating system, one descriptor at a time. Each operation
// returns 0 or the system's error code. Tests replace it to inject failures.
struct ConsoleDevice {
  int (*Write)(int Fd, const char* Data, std::size_t Size);  // all of it, or an error
  int (*Read)(int Fd, char* Data, std::size_t Size, std::size_t* Got);  // *Got 0: end of input
  bool (*IsTerminal)(int Fd);
};

ConsoleDevice PlatformConsoleDevice();
// Installs Device for every console file; returns the one it replaces.
ConsoleDevice SetConsoleDevice(ConsoleDevice Device);
// Makes a write to a pipe without a reader, or past the file-size limit, fail with an error
// instead of killing the process.
void PrepareConsole();

class TextFile {
 public:
  explicit TextFile(int Fd) { Assign(Fd); }

  // Attaches the file to Fd, dropping anything still buffered.
  void Assign(int Fd);
  int Fd() const { return fd_; }

  void WriteLn(std::string_view Text = {});
  void Flush();
  // Consumes one line up to and including its LF; returns quietly at end of input.
  void ReadLn();

  static constexpr std::size_t BufferSize = 4096;

 private:
  void Append(std::string_view Text);

  int fd_ = -1;
  bool terminal_ = false;
  std::size_t used_ = 0;
  char buffer_[BufferSize];
};

extern TextFile Output;
extern TextFile Input;

// The last-resort report of an error: one line on standard error, written from fixed storage
// (a longer line is cut). Failures are ignored, as there is nowhere left to report them.
void WriteErrorReport(std::string_view Line);
