// The built program stopped by a signal or by a crash in a row: the lines already measured are
// kept, and the process ends by the same signal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/kept_output.h"
#include "tests/process.h"

namespace {

const std::string Binary = HASHBENCH_BINARY;
const std::string StandIn = std::string("LD_LIBRARY_PATH=") + FAULTING_LIBRARY_DIR;

// Err without the line that qemu-user adds of its own at the end when the program it runs dies of
// a signal that dumps core; natively, Err as it is.
std::string WithoutEmulatorsLine(std::string err) {
  const std::size_t at = err.rfind("qemu: uncaught target signal ");
  if (process::UnderEmulation() && at != std::string::npos && err.find('\n', at) == err.size() - 1) err.erase(at);
  return err;
}

// A crash in pass 5 through the stand-in zlib: four passes and what pass 5 had measured, one
// line naming the row and the fault, and death by that signal.
TEST(Crash, InALibraryKeepsTheFinishedPassesAndNamesTheRow) {
  const struct {
    const char* what;
    int signal;
    const char* err;
  } cases[] = {
      {"segv", SIGSEGV, "hashbench: SIGSEGV (invalid memory access) in the row zlib1.dll\r\n"},
      {"bus", SIGBUS, "hashbench: SIGBUS (bus error) in the row zlib1.dll\r\n"},
      {"ill", SIGILL, "hashbench: SIGILL (illegal instruction) in the row zlib1.dll\r\n"},
      {"fpe", SIGFPE, "hashbench: SIGFPE (arithmetic fault) in the row zlib1.dll\r\n"},
      {"abrt", SIGABRT, "hashbench: SIGABRT (abort) in the row zlib1.dll\r\n"},
      {"trap", SIGTRAP, "hashbench: SIGTRAP (trace trap) in the row zlib1.dll\r\n"},
  };
  for (const auto& c : cases) {
    for (const auto mode : {process::Stdout::File, process::Stdout::Capture}) {
      SCOPED_TRACE(std::string(c.what) + (mode == process::Stdout::File ? " to a file" : " to a pipe"));
      // AddressSanitizer's own report of a fault would take the program's place.
      const process::Result r = process::Run(
          {Binary}, mode, "",
          {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), std::string("STANDIN_DO=") + c.what,
           "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"});
      EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
      EXPECT_EQ(r.signal, c.signal);
      EXPECT_EQ(WithoutEmulatorsLine(r.err), c.err);
      kept::ExpectPassesThen(r.out, 4, kept::Pass5BeforeZlib1());
    }
  }
}

// A library that ends the process, or the program's thread, from inside a row: the run ends with
// the library's status (1 for a thread's end, which gives none), after the measured lines and a
// line naming the row.
TEST(Crash, AnEndingInALibraryKeepsTheFinishedPassesAndNamesTheRow) {
  const struct {
    const char* what;
    int exitCode;
    const char* err;
  } cases[] = {
      {"exit", 3, "hashbench: exit called in the row zlib1.dll\r\n"},
      {"quick_exit", 4, "hashbench: quick_exit called in the row zlib1.dll\r\n"},
      {"pthread_exit", 1, "hashbench: pthread_exit called in the row zlib1.dll\r\n"},
  };
  for (const auto& c : cases) {
    for (const auto mode : {process::Stdout::File, process::Stdout::Capture}) {
      SCOPED_TRACE(std::string(c.what) + (mode == process::Stdout::File ? " to a file" : " to a pipe"));
      const process::Result r =
          process::Run({Binary}, mode, "",
                       {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), std::string("STANDIN_DO=") + c.what});
      EXPECT_TRUE(r.exited) << "signal " << r.signal;
      EXPECT_EQ(r.exitCode, c.exitCode);
      EXPECT_EQ(r.err, c.err);
      kept::ExpectPassesThen(r.out, 4, kept::Pass5BeforeZlib1());
    }
  }
}

// A parent that starts the program with the faults blocked would let a real invalid access kill
// it unseen: they are let in again.
TEST(Crash, BlockedByTheParentIsStillSeen) {
  const kept::TempFile out, err;
  const int outFd = open(out.Path().c_str(), O_WRONLY);
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid = kept::Start({Binary},
                                {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=segv",
                                 "ASAN_OPTIONS=handle_segv=0"},
                                outFd, errFd, {}, {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP});
  close(outFd);
  close(errFd);
  const process::Result r = process::Decode(process::WaitOrKill(pid), {});
  EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(WithoutEmulatorsLine(err.Read()), "hashbench: SIGSEGV (invalid memory access) in the row zlib1.dll\r\n");
  kept::ExpectPassesThen(out.Read(), 4, kept::Pass5BeforeZlib1());
}

// A crash while the output is a full pipe that nobody reads: the line naming the row comes first
// and whole, and the run still ends by the signal, within a bound, without the lines.
TEST(Crash, WhileTheOutputTakesNothingIsReportedFirstAndEndsTheRun) {
  const kept::FullPipe full = kept::FullNonBlockingPipe();
  ASSERT_GE(full.read, 0);
  ASSERT_EQ(fcntl(full.write, F_SETFL, fcntl(full.write, F_GETFL) & ~O_NONBLOCK), 0);
  const kept::TempFile err;
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid = kept::Start({Binary},
                                {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=segv",
                                 "ASAN_OPTIONS=handle_segv=0"},
                                full.write, errFd);
  close(full.write);
  close(errFd);
  // The line is there while the program still waits for its output.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (err.Read().empty() && kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // It may not be in its wait yet when the line appears (under qemu the steps between are slow),
  // but it is before the save's 2 seconds are up; a line written after the save never sees it.
  const auto waiting = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  bool waits = false;
  while (!(waits = kept::WaitsIn(pid, "poll")) && kill(pid, 0) == 0 && std::chrono::steady_clock::now() < waiting)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(waits) << "the line came only after the save";
  const process::Result r = process::Decode(process::WaitOrKill(pid, std::chrono::seconds(30)), {});
  close(full.read);
  EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(WithoutEmulatorsLine(err.Read()), "hashbench: SIGSEGV (invalid memory access) in the row zlib1.dll\r\n");
}

// Every catchable signal whose default ends a process, sent from outside while the stand-in
// waits in pass 5: the measured lines are kept and the run ends by that same signal.
struct EndingSignal {
  const char* name;
  int signal;
};

void PrintTo(const EndingSignal& s, std::ostream* os) { *os << "SIG" << s.name; }

class Ending : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(Ending, KeepsTheMeasuredLinesAndEndsByTheSameSignal) {
  const int sig = GetParam().signal;
  if (process::UnderEmulation() && sig == SIGRTMAX)
    GTEST_SKIP() << "qemu-user keeps the host's highest real-time signals for itself: the target's never arrives";
  for (const bool toFile : {true, false}) {
    SCOPED_TRACE(toFile ? "to a file" : "to a pipe");
    const kept::TempFile marker(/*create=*/false), out, err;
    int pipeFds[2] = {-1, -1};
    int outFd = -1;
    if (toFile) {
      outFd = open(out.Path().c_str(), O_WRONLY);
    } else {
      ASSERT_EQ(pipe(pipeFds), 0);
      outFd = pipeFds[1];
    }
    const int errFd = open(err.Path().c_str(), O_WRONLY);
    const pid_t pid = kept::Start(
        {Binary}, {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=wait", "STANDIN_MARKER=" + marker.Path()},
        outFd, errFd);
    close(outFd);
    close(errFd);
    const bool waiting = kept::WaitForFile(marker.Path(), pid);
    if (waiting) kill(pid, sig);
    const std::string piped = toFile ? "" : process::ReadAll(pipeFds[0], std::chrono::seconds(60));
    if (!toFile) close(pipeFds[0]);
    const process::Result r = process::Decode(process::WaitOrKill(pid), {});
    ASSERT_TRUE(waiting) << "the stand-in never reached pass 5: " << err.Read();
    EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(WithoutEmulatorsLine(err.Read()), "");
    kept::ExpectPassesThen(toFile ? out.Read() : piped, 4, kept::Pass5BeforeZlib1());
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, Ending,
                         ::testing::Values(EndingSignal{"INT", SIGINT}, EndingSignal{"TERM", SIGTERM},
                                           EndingSignal{"HUP", SIGHUP}, EndingSignal{"QUIT", SIGQUIT},
                                           EndingSignal{"ALRM", SIGALRM}, EndingSignal{"USR1", SIGUSR1},
                                           EndingSignal{"USR2", SIGUSR2}, EndingSignal{"XCPU", SIGXCPU},
                                           EndingSignal{"VTALRM", SIGVTALRM}, EndingSignal{"PROF", SIGPROF},
                                           EndingSignal{"SYS", SIGSYS}, EndingSignal{"IO", SIGIO},
                                           EndingSignal{"PWR", SIGPWR}, EndingSignal{"STKFLT", SIGSTKFLT},
                                           EndingSignal{"RTMIN", SIGRTMIN}, EndingSignal{"RTMIN_3", SIGRTMIN + 3},
                                           EndingSignal{"RTMAX", SIGRTMAX}),
                         [](const ::testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });

// nohup and a shell's background jobs start a program with signals ignored: they stay so.
TEST(Ending, IgnoredAtTheStartStaysIgnored) {
  for (const int ignored : {SIGHUP, SIGALRM, SIGUSR1, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(ignored));
    const kept::TempFile marker(/*create=*/false), out;
    const int outFd = open(out.Path().c_str(), O_WRONLY);
    const pid_t pid = kept::Start(
        {Binary}, {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=wait", "STANDIN_MARKER=" + marker.Path()},
        outFd, outFd, {ignored});
    close(outFd);
    ASSERT_TRUE(kept::WaitForFile(marker.Path(), pid));
    kill(pid, ignored);
    // Time for a signal that was not ignored to end the run; an ignored one does nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    const process::Result r = process::Decode(process::WaitOrKill(pid), {});
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, SIGTERM);
    kept::ExpectPassesThen(out.Read(), 4, kept::Pass5BeforeZlib1());
  }
}

// A library that stops the process (SIGSTOP) in pass 5's zlib1.dll, continued once it is stopped:
// the run goes on to a whole report, and standard error says which row and pass the stop was in,
// also when the parent left SIGCONT blocked (it continues the process all the same).
TEST(Stop, ContinuedInARowIsSaidForThatRowAndPass) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "SIGCONT blocked by the parent" : "SIGCONT as usual");
    const kept::TempFile out, err;
    const int outFd = open(out.Path().c_str(), O_WRONLY);
    const int errFd = open(err.Path().c_str(), O_WRONLY);
    const pid_t pid = kept::Start({Binary}, {StandIn, "STANDIN_AT_CALL=" + kept::Pass5FirstCall(), "STANDIN_DO=stop"},
                                  outFd, errFd, {}, blocked ? std::vector<int>{SIGCONT} : std::vector<int>{});
    close(outFd);
    close(errFd);
    ASSERT_TRUE(kept::WaitForStop(pid)) << "the stand-in never stopped the run: " << err.Read();
    // Stopped for a while, as by a user's Ctrl+Z and fg.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGCONT);
    const process::Result r = process::Decode(process::WaitOrKill(pid), {});
    EXPECT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(err.Read(),
              "hashbench: continued after a stop in the row zlib1.dll of pass 5: its time may include the stop\r\n");
    report::Report rep;
    ASSERT_TRUE(report::Parse(out.Read(), &rep)) << out.Read();
    EXPECT_EQ(rep.passes.size(), 10u);
    for (const auto& pass : rep.passes) kept::ExpectHashesOfZeros(pass);
    EXPECT_EQ(rep.tail, (std::vector<std::string>{"", "Press Enter to exit..."}));
  }
}

// An interrupt that arrives while the system takes a block: the handler cannot tell how much of it
// was written, so the run ends once the write has returned, and every line is there once.
TEST(Interrupt, DuringASystemWriteLeavesEachLineOnce) {
  if (process::UnderEmulation()) GTEST_SKIP() << "a preloaded library would meet the emulator's loader";
  const process::Result r = process::Run({Binary}, process::Stdout::File, "",
                                         {"LD_PRELOAD=" FAILING_WRITE, "ASAN_OPTIONS=verify_asan_link_order=0",
                                          "WRITE_INTERRUPT=1"});
  EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
  EXPECT_EQ(r.signal, SIGINT);
  report::Report rep;
  ASSERT_TRUE(report::Parse(r.out, &rep)) << r.out;
  EXPECT_EQ(rep.passes.size(), 10u);
  for (const auto& pass : rep.passes) kept::ExpectHashesOfZeros(pass);
  EXPECT_EQ(rep.tail, (std::vector<std::string>{"", "Press Enter to exit..."}));
}

// An interrupt while the program waits for a full pipe that nobody drains ends the run.
TEST(Interrupt, WhileWaitingForAFullPipeEndsTheRun) {
  const kept::FullPipe full = kept::FullNonBlockingPipe();
  ASSERT_GE(full.read, 0);
  const int fds[2] = {full.read, full.write};
  // Blocking again, so that the program waits in its write.
  ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK), 0);
  const pid_t pid = kept::Start({Binary}, {}, fds[1], fds[1]);
  close(fds[1]);
  // Once it waits in its write (or has ended, the failure this is about), or after a minute.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!kept::WaitsIn(pid, "pipe") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGINT);
  const process::Result r = process::Decode(process::WaitOrKill(pid, std::chrono::seconds(20)), {});
  close(fds[0]);
  EXPECT_FALSE(r.exited) << "exit code " << r.exitCode;
  EXPECT_EQ(r.signal, SIGINT);
}

// A prompt on an input that another process made non-blocking waits for the line, as output on a
// full non-blocking pipe waits for room.
TEST(Prompt, OnANonBlockingInputWaitsForTheLine) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK), 0);
  const kept::TempFile out, err;
  const int outFd = open(out.Path().c_str(), O_WRONLY);
  const int errFd = open(err.Path().c_str(), O_WRONLY);
  const pid_t pid = kept::Start({Binary}, {}, outFd, errFd, {}, {}, in[0]);
  close(in[0]);
  close(outFd);
  close(errFd);
  // Once the prompt is out (or the program has ended, the failure this is about).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (out.Read().find("Press Enter to exit...") == std::string::npos && kill(pid, 0) == 0 &&
         waitpid(pid, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A program that has already ended must fail the test, not kill it.
  const auto oldPipe = signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write(in[1], "\n", 1), 1);
  signal(SIGPIPE, oldPipe);
  close(in[1]);
  const process::Result r = process::Decode(process::WaitOrKill(pid), {});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(err.Read(), "");
  report::Report rep;
  ASSERT_TRUE(report::Parse(out.Read(), &rep)) << out.Read();
  EXPECT_EQ(rep.passes.size(), 10u);
  EXPECT_EQ(rep.tail, (std::vector<std::string>{"", "Press Enter to exit..."}));
}

// A clock that cannot be read is the timer's error, not figures of 0.
TEST(Timer, AFailingClockIsTheTimersError) {
  if (process::UnderEmulation()) GTEST_SKIP() << "a preloaded library would meet the emulator's loader";
  const process::Result r = process::Run({Binary}, process::Stdout::Capture, "",
                                         {"LD_PRELOAD=" FAILING_WRITE, "ASAN_OPTIONS=verify_asan_link_order=0",
                                          "CLOCK_GETTIME_FAIL=1"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  // The error left the row: the end of the run is not an exit in it.
  EXPECT_EQ(r.err, "");
  report::Report rep;
  ASSERT_TRUE(report::Parse(r.out, &rep)) << r.out;
  EXPECT_TRUE(rep.passes.empty()) << r.out;
  ASSERT_EQ(rep.tail.size(), 5u) << r.out;
  EXPECT_EQ(std::vector<std::string>(rep.tail.begin() + 1, rep.tail.end()),
            (std::vector<std::string>{"", "ETimers: High resolution timer error", "", "Press Enter to exit..."}));
}

}  // namespace
