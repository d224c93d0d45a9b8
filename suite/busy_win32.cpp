// Windows: what it tells cheaply. The time this thread did not run while the rounds went on (its
// processor time against the real time: waiting for its processor, mostly), and every processor's
// busy time (GetSystemTimes). No load average, no stolen time.
#include <windows.h>

#include <chrono>

#include "suite/busy.h"

namespace suite {

namespace {

double Seconds(const FILETIME& t) {
  return static_cast<double>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) * 1e-7;
}

}  // namespace

verdicts::BusyCounters ReadBusy() {
  verdicts::BusyCounters c;
  c.real = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  FILETIME created, exited, kernel, user;
  // Kept as the real time less the processor time, whose difference over a spell is the time off
  // the processor.
  if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
    c.waited = c.real - (Seconds(kernel) + Seconds(user));
  FILETIME idle, system_kernel, system_user;
  if (GetSystemTimes(&idle, &system_kernel, &system_user)) {
    c.machine = Seconds(system_kernel) + Seconds(system_user);  // the kernel's time includes the idle
    c.machine_busy = *c.machine - Seconds(idle);
  }
  return c;
}

std::optional<double> LoadAverage() { return std::nullopt; }

int ProcessorsOnline() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<int>(info.dwNumberOfProcessors);
}

std::optional<int> PinnedProcessor() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0 ||
      (process & (process - 1)) != 0)
    return std::nullopt;
  int cpu = 0;
  while ((process >> cpu) != 1) ++cpu;
  return cpu;
}

}  // namespace suite
