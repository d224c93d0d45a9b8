#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <pthread.h>
#include <unistd.h>

#include "runtime/Console.h"
#include "runtime/Termination.h"

namespace {

// Every signal that ends a process by default and can be caught, other than the faults below:
// each one saves the output and then ends the run by itself. The real-time signals, SIGRTMIN to
// SIGRTMAX, are known only at run time and join these there. SIGPIPE and SIGXFSZ are not here:
// the console turns them into write errors.
constexpr int EndingSignals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
    SIGVTALRM, SIGPROF, SIGSYS, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The signals of a fault in the running row (a library's abort and trap among them), with the
// name that the line on standard error gives them.
constexpr struct {
  int signal;
  const char* name;
} Faults[] = {
    {SIGSEGV, "SIGSEGV (invalid memory access)"}, {SIGBUS, "SIGBUS (bus error)"},
    {SIGILL, "SIGILL (illegal instruction)"},     {SIGFPE, "SIGFPE (arithmetic fault)"},
    {SIGABRT, "SIGABRT (abort)"},                 {SIGTRAP, "SIGTRAP (trace trap)"},
};

// The first handler to run saves the output; one that runs while it does (a second interrupt,
// or a fault while saving) ends the process at once.
volatile std::sig_atomic_t handling = 0;
// An interrupt that came during a system write of the output, for the console to act on once the
// write has returned: only then is it known how much of the block the system took.
volatile std::sig_atomic_t deferred = 0;
// Saving may wait on an output that takes nothing (a full pipe that nobody reads); after this long
// the run ends by its signal all the same. The limit is a deadline that the writes wait to, not a
// timer: every signal belongs to the user.
constexpr long SaveMilliseconds = 2000;
timespec saveDeadline{};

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

// From here on the run is ending: a signal ends it at once, and the writes of the save wait for
// the output until the deadline only.
void BeginSave() {
  clock_gettime(CLOCK_MONOTONIC, &saveDeadline);
  saveDeadline.tv_sec += SaveMilliseconds / 1000;
  handling = 1;
}

// Fault: the fault's name for the line on standard error; null for an interrupt. The line goes
// first: it is short, and it tells what happened even when the output takes nothing.
[[noreturn]] void SaveAndDie(int Signal, const char* Fault) {
  BeginSave();
  if (Fault != nullptr) ReportFault(Fault);
  SaveOutput();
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
  for (const auto& f : Faults)
    if (f.signal == Signal) return f.name;
  return "fault";
}

void OnFault(int Signal) {
  if (handling) DieBy(Signal);
  SaveAndDie(Signal, FaultName(Signal));
}

// A library that ends the program's thread from inside a row (pthread_exit) leaves no thread to go
// on with, and the C library then ends the process with status 0: a success that measured
// nothing. Only that way out destroys the main thread's keys (exit, and so a return from main,
// destroys none): this key's destructor says so, saves what was measured and ends with code 1.
pthread_key_t threadEnding;

void OnThreadEnding(void*) {
  BeginSave();
  ReportFault("pthread_exit called");
  SaveOutput();
  _exit(1);
}

// Each continuation, for the pass, which compares the count around every row's measurement: a
// stop (SIGSTOP, Ctrl+Z) is not the program's to see, but the SIGCONT that ends it is.
volatile std::sig_atomic_t continued = 0;

void OnContinue(int) { continued = continued + 1; }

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
  for (int s : EndingSignals) Install(s, OnInterrupt, 0);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Install(s, OnInterrupt, 0);
  // A fault that the parent left blocked would kill the run unseen: faults are always let in.
  sigset_t faults;
  sigemptyset(&faults);
  for (const auto& f : Faults) {
    Install(f.signal, OnFault, SA_ONSTACK);
    sigaddset(&faults, f.signal);
  }
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  // A read or write that the stop interrupted goes on as if nothing had happened; a SIGCONT that
  // the parent left blocked still continues the process, but would not be counted.
  Install(SIGCONT, OnContinue, SA_RESTART);
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &cont, nullptr);
  // Once per process: a test may start the program's main block more than once.
  static bool once = false;
  if (once) return;
  once = true;
  at_quick_exit([] { SaveAtEndingInARow("quick_exit called"); });
  if (pthread_key_create(&threadEnding, OnThreadEnding) == 0) pthread_setspecific(threadEnding, &threadEnding);
}

int ContinuedCount() noexcept { return continued; }

void EndIfInterrupted() noexcept {
  if (const int signal = deferred) {
    deferred = 0;
    SaveAndDie(signal, nullptr);
  }
}

long SaveMillisecondsLeft() noexcept {
  if (!handling) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long left = (saveDeadline.tv_sec - now.tv_sec) * 1000 + (saveDeadline.tv_nsec - now.tv_nsec) / 1000000;
  return left > 0 ? left : 0;
}
