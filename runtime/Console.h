// The console text files Output (descriptor 1) and Input (descriptor 0).
//
// Bytes go out unchanged and every line ends with CR LF. On a terminal each line is written as
// soon as it ends; otherwise output is block-buffered and written when the next line would not
// fit in the buffer, before every read of Input (so a prompt is visible) and by Flush at exit. A
// failed write or read raises EInOutError. The buffer is part of the file itself, so writing
// never takes memory from the heap: the lines already measured and the error line still go out
// when the heap has run out.
//
// Only whole lines reach the output. A block always ends at a line end and is no larger than the
// system writes to a pipe in one piece; where the system takes part of a block and then fails, a
// regular file is cut back to the end of its last whole line before the error is raised.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

// What the console needs of the operating system, one descriptor at a time. Each operation
// returns 0 or the system's error code. Tests replace it to inject failures. The platform's
// Write and CutBack are async-signal-safe: they also save the output of a dying program.
struct ConsoleDevice {
  // One write: at least one byte of Data taken (*Written), or an error. An output that is not
  // ready (a full non-blocking pipe) is waited for.
  int (*Write)(int Fd, const char* Data, std::size_t Size, std::size_t* Written);
  int (*Read)(int Fd, char* Data, std::size_t Size, std::size_t* Got);  // *Got 0: end of input
  bool (*IsTerminal)(int Fd);
  // Takes the last Count bytes written back out of a regular file; false where it cannot.
  bool (*CutBack)(int Fd, std::size_t Count);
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

  // Writes the whole lines still in the buffer, by the device alone, ignoring failures: for a
  // signal handler, or for another thread while this one is stopped outside a system write.
  void SaveLines() noexcept;
  // True while a system write of this file is under way.
  bool InSystemWrite() const noexcept { return writing_; }

  static constexpr std::size_t BufferSize = 4096;

 private:
  void Append(std::string_view Text);
  // Writes the buffer from sent_ up to To; on a failure cuts a torn line back where it can.
  int Send(std::size_t To) noexcept;

  int fd_ = -1;
  bool terminal_ = false;
  std::size_t used_ = 0;
  // Read by SaveLines at any instruction of the program's thread: the end of the last whole line
  // in the buffer, and how much of the buffer the system has taken.
  std::atomic<std::size_t> complete_{0};
  std::atomic<std::size_t> sent_{0};
  std::atomic<bool> writing_{false};
  char buffer_[BufferSize];
};

extern TextFile Output;
extern TextFile Input;

// The last-resort report of an error: one line on standard error, written from fixed storage
// (a longer line is cut). Failures are ignored, as there is nowhere left to report them.
// Async-signal-safe.
void WriteErrorReport(std::string_view Line) noexcept;
