// The suite's progress on standard error: runs done of the total, and the time left.
#include "suite/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace suite {

namespace {

std::vector<std::string>& ListedNames() {
  static std::vector<std::string> names;
  return names;
}

struct Progress {
  bool on = false;
  bool show = false;
  bool terminal = false;
  long total = 0;    // runs to come: benchmarks selected times repetitions
  long done = 0;     // runs done
  long calls = 0;    // calls of a benchmark's function
  int shown = -1;    // the last percentage shown
  std::chrono::duration<double> min_time{0};
  std::chrono::steady_clock::time_point start, previous;
  int pauses = 0, paused = 0;
  std::function<void()> pause;
} progress;

// Whether Google Benchmark's filter selects Name: an extended regular expression found anywhere
// in the name, all of them when empty or "all", and a leading '-' for those it does not find.
bool Selected(const std::string& filter, const std::regex& pattern, bool negated, const std::string& name) {
  if (filter.empty() || filter == "all") return true;
  return std::regex_search(name, pattern) != negated;
}

std::string Duration(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  return s >= 60 ? std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s" : std::to_string(s) + " s";
}

void Show(bool last) {
  if (!progress.show) return;
  const int percent = static_cast<int>(100 * progress.done / progress.total);
  // On a terminal every per cent in place; elsewhere (make's log, CI) a line every tenth.
  const int step = progress.terminal ? 1 : 10;
  if (!last && (percent / step == progress.shown / step || progress.done == progress.total)) return;
  progress.shown = percent;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - progress.start).count();
  std::string left = "";
  if (last) {
    std::fprintf(stderr, "%ssuite: all %ld runs done in %s%s\n", progress.terminal ? "\r" : "", progress.total,
                 Duration(elapsed).c_str(), progress.terminal ? "\033[K" : "");
    return;
  }
  if (progress.done > progress.total / 20) {
    left = "about " + Duration(elapsed * (progress.total - progress.done) / progress.done) + " left";
  }
  std::fprintf(stderr, "%ssuite: %ld of %ld runs done (%d%%)%s%s%s", progress.terminal ? "\r" : "",
               progress.done, progress.total, percent, left.empty() ? "" : ", ", left.c_str(),
               progress.terminal ? "\033[K" : "\n");
  std::fflush(stderr);
}

}  // namespace

void StartProgress(int repetitions, const std::string& min_time, bool show) {
  std::string filter = benchmark::GetBenchmarkFilter();
  const bool negated = !filter.empty() && filter[0] == '-';
  if (negated) filter.erase(0, 1);
  std::regex pattern;
  const bool all = filter.empty() || filter == "all";
  try {
    if (!all) pattern.assign(filter, std::regex::extended | std::regex::nosubs);
  } catch (const std::regex_error&) {
    return;  // Google Benchmark says why
  }
  long selected = 0;
  for (const std::string& name : ListedNames()) selected += Selected(filter, pattern, negated, name);
  if (selected == 0) return;
  progress.on = true;
  progress.show = show;
  progress.terminal = isatty(STDERR_FILENO) == 1;
  progress.total = selected * (repetitions > 0 ? repetitions : 1);
  progress.start = std::chrono::steady_clock::now();
  // A number of seconds; an iteration count ("100x") makes every call a run.
  if (!min_time.empty() && min_time.back() != 'x')
    progress.min_time = std::chrono::duration<double>(std::atof(min_time.c_str()));
  if (show)
    std::fprintf(stderr, "suite: %ld benchmarks, %d repetitions each, in %ld runs\n", selected,
                 repetitions > 0 ? repetitions : 1, progress.total);
}

void BetweenRuns(int count, std::function<void()> pause) {
  progress.pauses = count;
  progress.paused = 0;
  progress.pause = std::move(pause);
}

void Listed(const std::string& benchmark) { ListedNames().push_back(benchmark); }

// Google Benchmark calls a benchmark's function with iteration counts growing about tenfold
// until one call takes its minimum time: that call is the first repetition, and every later
// repetition is one call of that count, aimed at 1.4 times the minimum. So a call that took half
// the minimum time or more is a run done (a later repetition may be faster than the first). The
// hook is told nothing else; a call ends when the next begins, or the suite ends.
void BeforeCall(const benchmark::State&) {
  if (!progress.on) return;
  const auto now = std::chrono::steady_clock::now();
  if (progress.calls++ > 0 && now - progress.previous >= progress.min_time / 2 && progress.done < progress.total) {
    ++progress.done;
    Show(false);
  }
  progress.previous = now;
  if (progress.paused < progress.pauses &&
      progress.done * (progress.pauses + 1) >= (progress.paused + 1) * progress.total) {
    ++progress.paused;
    progress.pause();
    // The pause is no part of the next call's run.
    progress.previous = std::chrono::steady_clock::now();
  }
}

void EndProgress() {
  if (progress.on) Show(true);
}

}  // namespace suite
