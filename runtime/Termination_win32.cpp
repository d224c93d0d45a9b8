#include <windows.h>

#include <csignal>

#include "runtime/Console.h"
#include "runtime/Termination.h"

namespace {

// The first handler to run saves the output; a later fault ends the process at once.
volatile LONG handling = 0;
HANDLE mainThread = nullptr;
// An output that takes nothing (a full pipe that nobody reads) would hold a dying run for ever:
// the save runs in a thread of its own, and the run ends after this long all the same.
constexpr DWORD SaveMilliseconds = 2000;

// Fault: the line for standard error, written first; null for an interrupt.
DWORD WINAPI SaveThread(void* Fault) {
  if (Fault != nullptr) ReportFault(static_cast<const char*>(Fault));
  SaveOutput();
  return 0;
}

void SaveWithinTheLimit(const char* Fault) {
  const HANDLE thread = CreateThread(nullptr, 64 * 1024, SaveThread, const_cast<char*>(Fault), 0, nullptr);
  if (thread == nullptr) {
    SaveThread(const_cast<char*>(Fault));
    return;
  }
  WaitForSingleObject(thread, SaveMilliseconds);
}

// A control handler runs in a thread of its own while the program's goes on. It saves the output
// with that thread stopped outside a system write, so that no line is written twice or torn; if
// the thread stays in one (an output that takes nothing), nothing more is written.
bool StopMainThread() {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    if (SuspendThread(mainThread) == static_cast<DWORD>(-1)) return false;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(mainThread, &context);  // returns once the thread has really stopped
    if (!Output.InSystemWrite()) return true;
    ResumeThread(mainThread);
    Sleep(1);
  }
  return false;
}

BOOL WINAPI OnControl(DWORD Event) {
  if (Event != CTRL_C_EVENT && Event != CTRL_BREAK_EVENT && Event != CTRL_CLOSE_EVENT) return FALSE;
  // A later event (the same Ctrl+C delivered twice, as Wine does for a signal sent both to a
  // process group and to its launcher) leaves the run to the first, which ends it within the
  // limit.
  if (InterlockedExchange(&handling, 1) != 0) Sleep(INFINITE);
  if (StopMainThread()) SaveWithinTheLimit(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

// "exception 0xC0000005 (access violation)", built without the heap or the C runtime.
void DescribeException(DWORD Code, char* Text, std::size_t Size) {
  const char* meaning = nullptr;
  switch (Code) {
    case EXCEPTION_ACCESS_VIOLATION: meaning = "access violation"; break;
    case EXCEPTION_IN_PAGE_ERROR: meaning = "page not readable"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: meaning = "illegal instruction"; break;
    case EXCEPTION_PRIV_INSTRUCTION: meaning = "privileged instruction"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: meaning = "integer division by zero"; break;
    case EXCEPTION_INT_OVERFLOW: meaning = "integer overflow"; break;
    case EXCEPTION_STACK_OVERFLOW: meaning = "stack overflow"; break;
    case EXCEPTION_DATATYPE_MISALIGNMENT: meaning = "misaligned data"; break;
    default: break;
  }
  std::size_t n = 0;
  auto put = [&](const char* s) {
    while (*s && n + 1 < Size) Text[n++] = *s++;
  };
  put("exception 0x");
  for (int shift = 28; shift >= 0; shift -= 4) {
    const char digit[2] = {"0123456789ABCDEF"[(Code >> shift) & 0xF], 0};
    put(digit);
  }
  if (meaning) {
    put(" (");
    put(meaning);
    put(")");
  }
  Text[n] = 0;
}

// Runs on the faulting thread, as a signal handler would.
LONG WINAPI OnException(EXCEPTION_POINTERS* Exception) {
  const DWORD code = Exception->ExceptionRecord->ExceptionCode;
  if (InterlockedExchange(&handling, 1) == 0) {
    static char fault[64];
    DescribeException(code, fault, sizeof fault);
    SaveWithinTheLimit(fault);
  }
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

// The C runtime's abort (a library's, or a failed check of the heap) raises SIGABRT and would
// then end the process with status 3, keeping nothing: the same status, after the same save and
// line as a crash.
void OnAbort(int) {
  if (InterlockedExchange(&handling, 1) == 0) SaveWithinTheLimit("SIGABRT (abort)");
  TerminateProcess(GetCurrentProcess(), 3);
}

void InstallControlHandler() {
  static volatile LONG installed = 0;
  if (InterlockedExchange(&installed, 1) != 0) return;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                  THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | SYNCHRONIZE, FALSE, 0);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

// A library that ends the program's thread from inside a row (ExitThread) would leave the process
// with nothing to do, or, were it the last thread, end it as ExitProcess does, which Wine lets no
// program see. This thread waits for the main thread's end, which otherwise never comes before the
// end of the process (exit and ExitProcess end the other threads first): it says so, saves what
// was measured and ends the process with code 1. It waits the whole run and takes no processor.
DWORD WINAPI WatchMainThread(void*) {
  if (WaitForSingleObject(mainThread, INFINITE) != WAIT_OBJECT_0) return 0;
  if (InterlockedExchange(&handling, 1) == 0) SaveWithinTheLimit("ExitThread called");
  TerminateProcess(GetCurrentProcess(), 1);
  return 0;
}

// The loader calls this before the C runtime starts, so that Ctrl+C is the program's as early as
// it can be (the output's storage is zero until then: nothing to save); and at the end of the
// process, also when a library ends it with ExitProcess, which runs no atexit function.
void NTAPI OnProcess(PVOID, DWORD Reason, PVOID) {
  if (Reason == DLL_PROCESS_ATTACH) InstallControlHandler();
  if (Reason == DLL_PROCESS_DETACH) SaveAtExitInARow();
}

}  // namespace

extern "C" {
// In the image's list of TLS callbacks, which the C runtime's start-up files lay out.
__attribute__((section(".CRT$XLB"), used)) extern const PIMAGE_TLS_CALLBACK hashbenchProcessCallback = OnProcess;
}

void InstallTerminationHandlers() {
  InstallControlHandler();
  SetUnhandledExceptionFilter(OnException);
  std::signal(SIGABRT, OnAbort);
  // Once per process: a test may start the program's main block more than once.
  static volatile LONG watching = 0;
  if (InterlockedExchange(&watching, 1) == 0) {
    const HANDLE watcher = CreateThread(nullptr, 64 * 1024, WatchMainThread, nullptr, 0, nullptr);
    if (watcher != nullptr) CloseHandle(watcher);
  }
}

// The control handler stops the program's thread outside a system write itself.
void EndIfInterrupted() noexcept {}

int ContinuedCount() noexcept { return 0; }
