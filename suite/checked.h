// What the suite checks beyond Google Benchmark: arguments that it would take although they make
// no sense, and every write of a reporter, whose streams it never looks at.
#pragma once

#include <benchmark/benchmark.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace suite {

// Notes the first write that a reporter's stream refused, and why: Google Benchmark never looks
// at its streams, so a full disk would end the run with status 0 and half a record.
class WriteCheck {
 public:
  const std::string& Failure() const { return failure_; }

 protected:
  // After each of the reporter's calls, which start with errno cleared: a refused write is then
  // the last thing that set it. Not on Windows, where the C++ library's writes leave another
  // reason there (under Wine, "Invalid argument" for a full disk).
  void Check(std::ostream& out) {
    out.flush();
    if (!out && failure_.empty()) {
#ifdef _WIN32
      failure_ = "the write failed";
#else
      failure_ = errno != 0 ? std::strerror(errno) : "the write failed";
#endif
    }
    errno = 0;
  }

 private:
  std::string failure_;
};

// From here on a write to a pipe whose reader has gone fails (EPIPE), for the checks below to
// report, instead of ending the process by SIGPIPE without a word. Its platform's part is
// checked_posix.cpp or checked_win32.cpp (where there is no such signal).
void ClosedPipesFailWrites();

// A stream's writes checked once, at the end: Google Benchmark's own (its list of benchmarks) go
// past the reporters' checks.
class StreamCheck : public WriteCheck {
 public:
  explicit StreamCheck(std::ostream& out) {
    errno = 0;
    Check(out);
  }
};

// Text written to a stream, each write checked as a reporter's calls are, and flushed, so that
// what was written is out before the next wait: the side-by-side mode's table.
class CheckedWrites : public WriteCheck {
 public:
  explicit CheckedWrites(std::ostream& out) : out_(out) {}
  // False once a write has failed (Failure() says why); nothing is written after it.
  bool Write(const std::string& text) {
    if (!Failure().empty()) return false;
    errno = 0;
    out_ << text;
    Check(out_);
    return Failure().empty();
  }

 private:
  std::ostream& out_;
};

// Reporter Base, each of its calls checked.
template <class Base>
class Checked : public Base, public WriteCheck {
 public:
  using Base::Base;
  bool ReportContext(const benchmark::BenchmarkReporter::Context& context) override {
    errno = 0;
    const bool ok = Base::ReportContext(context);
    Check(this->GetOutputStream());
    return ok;
  }
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& reports) override {
    errno = 0;
    Base::ReportRuns(reports);
    Check(this->GetOutputStream());
  }
  void Finalize() override {
    errno = 0;
    Base::Finalize();
    Check(this->GetOutputStream());
  }
};

// A checked reporter of Format, made with Options; Check is set to its check.
template <class Format, class... Options>
std::unique_ptr<benchmark::BenchmarkReporter> Make(const WriteCheck*& check, Options... options) {
  auto reporter = std::make_unique<Checked<Format>>(options...);
  check = reporter.get();
  return reporter;
}

inline bool Repetitions(const std::string& value) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(value.c_str(), &end, 10);
  return !value.empty() && *end == '\0' && errno == 0 && n >= 1 && n <= INT_MAX;
}

inline bool Seconds(const std::string& value) {
  char* end = nullptr;
  const double seconds = std::strtod(value.c_str(), &end);
  return !value.empty() && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
}

inline bool Format(const std::string& value) {
  return value == "console" || value == "json" || value == "csv";
}

inline bool TimeUnit(const std::string& value) {
  return value == "ns" || value == "us" || value == "ms" || value == "s";
}

inline bool Path(const std::string& value) { return !value.empty(); }

// What an argument's value must be where Google Benchmark would take nonsense without a word
// (repetitions below 1 even abort it), or answer with its usage and status 0.
struct Rule {
  const char* flag;
  const char* wanted;
  bool (*fits)(const std::string&);
};
inline const Rule kRules[] = {
    {"--benchmark_repetitions=", "a whole number from 1", Repetitions},
    {"--benchmark_min_time=", "seconds, 0 or more", Seconds},
    {"--benchmark_min_warmup_time=", "seconds, 0 or more", Seconds},
    {"--benchmark_format=", "console, json or csv", Format},
    {"--benchmark_out_format=", "console, json or csv", Format},
    {"--benchmark_time_unit=", "ns, us, ms or s", TimeUnit},
    {"--benchmark_out=", "a file's path", Path},
};

// Why Argument makes no sense, or nullptr.
inline const char* Nonsense(const char* argument) {
  for (const Rule& rule : kRules)
    if (std::strncmp(argument, rule.flag, std::strlen(rule.flag)) == 0 &&
        !rule.fits(argument + std::strlen(rule.flag)))
      return rule.wanted;
  return nullptr;
}

}  // namespace suite
