#include <windows.h>

#include "runtime/Console.h"
#include "runtime/Termination.h"

namespace {

// The first handler to run saves the output; any later one ends the process at once.
volatile LONG handling = 0;
HANDLE mainThread = nullptr;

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
  if (InterlockedExchange(&handling, 1) == 0 && StopMainThread()) SaveOutput();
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
    SaveOutput();
    char fault[64];
    DescribeException(code, fault, sizeof fault);
    ReportFault(fault);
  }
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallTerminationHandlers() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                  THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, 0);
  SetConsoleCtrlHandler(OnControl, TRUE);
  SetUnhandledExceptionFilter(OnException);
}

// The control handler stops the program's thread outside a system write itself.
void EndIfInterrupted() noexcept {}
