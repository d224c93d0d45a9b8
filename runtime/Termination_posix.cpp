#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <unistd.h>

#include "runtime/Console.h"
#include "runtime/Termination.h"

namespace {

// The first handler to run saves the output; one that runs while it does (a second interrupt,
// or a fault while saving) ends the process at once.
volatile std::sig_atomic_t handling = 0;
// An interrupt that came during a system write of the output, for the console to act on once the
// write has returned: only then is it known how much of the block the system took.
volatile std::sig_atomic_t deferred = 0;
// The signal the run ends by, once its output is being saved.
volatile std::sig_atomic_t ending = 0;
// Saving may wait on an output that takes nothing (a full pipe that nobody reads); after this long
// the run ends by its signal all the same.
constexpr unsigned SaveSeconds = 2;

// A fault may be a stack that has run out: its handler runs on a stack of its own.
alignas(16) char faultStack[64 * 1024];

[[noreturn]] void DieBy(int Signal) {
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  sigaction(Signal, &deflt, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, Signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(Signal);
  _exit(128 + Signal);  // not reached: the default action of each of these signals ends the process
}

void OnSaveTimeout(int) { DieBy(ending); }

// Fault: the fault's name for the line on standard error; null for an interrupt.
[[noreturn]] void SaveAndDie(int Signal, const char* Fault) {
  handling = 1;
  ending = Signal;
  alarm(SaveSeconds);
  SaveOutput();
  if (Fault != nullptr) ReportFault(Fault);
  DieBy(Signal);
}

void OnInterrupt(int Signal) {
  if (handling) DieBy(Signal);
  if (Output.InSystemWrite()) {
    deferred = Signal;
    return;
  }
  SaveAndDie(Signal, nullptr);
}

const char* FaultName(int Signal) {
  switch (Signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    default: return "fault";
  }
}

void OnFault(int Signal) {
  if (handling) DieBy(Signal);
  SaveAndDie(Signal, FaultName(Signal));
}

void Install(int Signal, void (*Handler)(int), int Flags) {
  struct sigaction action {};
  // An interrupt ignored when the program started stays ignored.
  if (Handler == OnInterrupt && sigaction(Signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
  action = {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  // Not deferred: a signal that arrives while the output is saved ends the process at once.
  action.sa_flags = Flags | SA_NODEFER;
  sigaction(Signal, &action, nullptr);
}

}  // namespace

void InstallTerminationHandlers() {
  stack_t stack{};
  stack.ss_sp = faultStack;
  stack.ss_size = sizeof faultStack;
  sigaltstack(&stack, nullptr);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) Install(s, OnInterrupt, 0);
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) Install(s, OnFault, SA_ONSTACK);
  Install(SIGALRM, OnSaveTimeout, 0);
}

void EndIfInterrupted() noexcept {
  if (const int signal = deferred) {
    deferred = 0;
    SaveAndDie(signal, nullptr);
  }
}
