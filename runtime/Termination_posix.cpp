#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "runtime/Termination.h"

namespace {

// The first handler to run saves the output; one that runs while it does (a second interrupt,
// or a fault while saving) ends the process at once.
volatile std::sig_atomic_t handling = 0;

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

void OnInterrupt(int Signal) {
  if (!handling) {
    handling = 1;
    SaveOutput();
  }
  DieBy(Signal);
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
  if (!handling) {
    handling = 1;
    SaveOutput();
    ReportFault(FaultName(Signal));
  }
  DieBy(Signal);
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
}
