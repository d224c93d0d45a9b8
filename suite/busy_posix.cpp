// Linux: this thread's wait for its processor from the scheduler's own account
// (/proc/thread-self/schedstat), stolen and busy time from /proc/stat, and the load average.
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "suite/busy.h"

namespace suite {

namespace {

// The numbers after the name on the line of /proc/stat that starts with Name and a space.
std::vector<double> StatLine(const std::string& name) {
  std::ifstream stat("/proc/stat");
  std::string line;
  while (std::getline(stat, line))
    if (line.compare(0, name.size() + 1, name + " ") == 0) {
      std::istringstream fields(line.substr(name.size()));
      std::vector<double> values;
      for (double value; fields >> value;) values.push_back(value);
      return values;
    }
  return {};
}

}  // namespace

verdicts::BusyCounters ReadBusy() {
  verdicts::BusyCounters c;
  c.real = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // Nanoseconds on the processor, nanoseconds waiting on its run queue, time slices.
  std::ifstream schedstat("/proc/thread-self/schedstat");
  double running = 0, waiting = 0;
  if (schedstat >> running >> waiting) c.waited = waiting * 1e-9;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  // user nice system idle iowait irq softirq steal guest guest_nice, in ticks; guest time is
  // counted in user's already.
  const auto total = [](const std::vector<double>& v) {
    double sum = 0;
    for (std::size_t i = 0; i < v.size() && i < 8; ++i) sum += v[i];
    return sum;
  };
  if (const int cpu = sched_getcpu(); cpu >= 0 && tick > 0) {
    const std::vector<double> own = StatLine("cpu" + std::to_string(cpu));
    if (own.size() >= 8) {
      c.stolen = own[7] / tick;
      c.processor = total(own) / tick;
    }
  }
  const std::vector<double> all = StatLine("cpu");
  if (all.size() >= 5 && tick > 0) {
    c.machine = total(all) / tick;
    c.machine_busy = (total(all) - all[3] - all[4]) / tick;  // less idle and waiting for I/O
  }
  return c;
}

std::optional<double> LoadAverage() {
  double load[1];
  if (getloadavg(load, 1) != 1) return std::nullopt;
  return load[0];
}

int ProcessorsOnline() { return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); }

std::optional<int> PinnedProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) != 1) return std::nullopt;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return cpu;
  return std::nullopt;
}

}  // namespace suite
