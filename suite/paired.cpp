#include "suite/paired.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "suite/checked.h"
#include "suite/suite.h"

namespace suite {

namespace {

std::vector<Entrant>& EntrantList() {
  static std::vector<Entrant> entrants;
  return entrants;
}

struct Options {
  std::vector<std::string> routines;
  std::vector<uint32_t> sizes{1024, 16384, 51200};
  int rounds = 41;
  double batch_us = 30;
  Content content = Content::Zeros;
  uint32_t offset = 0;
  uint32_t seed = 1;
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

// A whole number in [Least, Most], or false.
bool Number(const std::string& text, unsigned long Least, unsigned long Most, unsigned long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10) return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return value >= Least && value <= Most;
}

// Text formatted as printf formats it, of any length.
__attribute__((format(printf, 1, 2))) std::string Text(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  return text;
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "hashbench_benchmarks: %s\n", message.c_str());
  return false;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals), value = equals == std::string::npos ? "" : arg.substr(equals + 1);
    unsigned long n = 0;
    if (name == "--paired") {
      options.routines = Split(value);
      if (options.routines.size() < 2) return Fail("--paired takes two routines or more: " + arg);
    } else if (name == "--paired_sizes") {
      options.sizes.clear();
      for (const std::string& size : Split(value)) {
        if (!Number(size, 1, 1u << 26, n)) return Fail("--paired_sizes takes sizes from 1 to 67108864: " + arg);
        options.sizes.push_back(static_cast<uint32_t>(n));
      }
    } else if (name == "--paired_rounds") {
      if (!Number(value, 1, 100000, n)) return Fail("--paired_rounds takes 1 to 100000: " + arg);
      options.rounds = static_cast<int>(n);
    } else if (name == "--paired_batch_us") {
      if (!Number(value, 1, 1000000, n)) return Fail("--paired_batch_us takes 1 to 1000000: " + arg);
      options.batch_us = static_cast<double>(n);
    } else if (name == "--paired_content" && (value == "zeros" || value == "random")) {
      options.content = value == "zeros" ? Content::Zeros : Content::Random;
    } else if (name == "--paired_offset") {
      if (!Number(value, 0, 63, n)) return Fail("--paired_offset takes 0 to 63: " + arg);
      options.offset = static_cast<uint32_t>(n);
    } else if (name == "--paired_seed") {
      if (!Number(value, 0, 0xFFFFFFFFul, n)) return Fail("--paired_seed takes 0 to 4294967295: " + arg);
      options.seed = static_cast<uint32_t>(n);
    } else {
      return Fail("unknown option with --paired: " + arg);
    }
  }
  return true;
}

}  // namespace

std::string CheckEntrant(const Entrant& entrant, const Case& c) {
  if (entrant.precheck) {
    const std::string verdict = entrant.precheck();
    if (!verdict.empty()) return verdict;
  }
  const uint64_t got = entrant.once(Bytes(c), c.size);
  if (!rows::HasReference(entrant.reference)) return "";
  const uint64_t want = Expected(entrant.reference, c);
  if (got == want) return "";
  return "wrong result " + std::to_string(got) + ", expected " + std::to_string(want);
}

void Enter(Entrant entrant) { EntrantList().push_back(std::move(entrant)); }
const std::vector<Entrant>& Entrants() { return EntrantList(); }

const Entrant* FindEntrant(const std::string& routine) {
  for (const Entrant& entrant : Entrants())
    if (entrant.routine == routine || (entrant.label != nullptr && routine == entrant.label)) return &entrant;
  return nullptr;
}

bool PairedRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--paired=", 9) == 0) return true;
  return false;
}

int RunPaired(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 1;
  std::vector<const Entrant*> entrants;
  for (const std::string& routine : options.routines) {
    const Entrant* entrant = FindEntrant(routine);
    if (entrant == nullptr) {
      Fail("no routine \"" + routine + "\" in the suite (--list-rows lists them)");
      return 1;
    }
    entrants.push_back(entrant);
  }
  std::vector<rounds::Batch> batches;
  for (const Entrant* entrant : entrants) batches.push_back(entrant->batch);

  // Every write checked, as the suite's others are: a full disk or a closed pipe is one line and
  // status 1, not a silent success or a death by SIGPIPE, and ends the rounds still to come.
  ClosedPipesFailWrites();
  CheckedWrites out(std::cout);
  const auto refused = [&out] {
    std::fprintf(stderr, "hashbench_benchmarks: cannot write to standard output: %s\n", out.Failure().c_str());
    return 1;
  };
  const std::string& base = options.routines[0];
  const rounds::Summary shape = rounds::Summarize(std::vector<double>(options.rounds, 1.0));
  // Within 120 characters a line, as every line of ours on the console.
  std::size_t width = 7;
  for (const std::string& routine : options.routines) width = std::max(width, routine.size());
  if (!out.Write(Text("paired: %d rounds over %s bytes at %u from a 64-byte boundary; each round a batch of\n"
                      "  about %.0f us per routine, in random order (seed %u)\n",
                      options.rounds, options.content == Content::Zeros ? "zero" : "random", options.offset,
                      options.batch_us, options.seed)) ||
      !out.Write(Text("paired: ratio, the median over the rounds of each routine's time per call over %s's;\n"
                      "  interval, the ratios ranked %d and %d of %d (%.1f%% for the median, a sign test's);\n"
                      "  faster, the rounds below 1\n",
                      base.c_str(), shape.rank, options.rounds + 1 - shape.rank, options.rounds,
                      100 * shape.coverage)) ||
      !out.Write(Text("%8s  %-*s %12s %8s %19s %12s\n", "size", static_cast<int>(width), "routine", "ns per call",
                      "ratio", "interval", "faster")))
    return refused();
  for (uint32_t size : options.sizes) {
    const Case c{Mode::Throughput, options.content, options.offset, size};
    for (const Entrant* entrant : entrants) {
      const std::string verdict = CheckEntrant(*entrant, c);
      if (!verdict.empty()) {
        Fail(entrant->routine + " at " + std::to_string(size) + " bytes: " + verdict);
        return 1;
      }
    }
    const uint8_t* bytes = Bytes(c);
    std::vector<uint32_t> calls;
    for (const rounds::Batch& batch : batches) calls.push_back(rounds::CallsFor(batch, bytes, size, options.batch_us * 1e-6));
    const auto times = rounds::Interleave(batches, calls, bytes, size, options.rounds, options.seed + size);
    std::string lines;
    for (std::size_t i = 0; i < entrants.size(); ++i) {
      std::vector<double> own;
      for (const auto& row : times) own.push_back(row[i]);
      const double ns = 1e9 * rounds::Summarize(own).median;
      lines += Text("%8u  %-*s %12.1f", static_cast<unsigned>(size), static_cast<int>(width),
                    options.routines[i].c_str(), ns);
      if (i == 0) {
        lines += "\n";
        continue;
      }
      const rounds::Summary s = rounds::Summarize(rounds::Ratios(times, i, 0));
      lines += Text(" %8.3f %8.3f to %6.3f %5d of %d\n", s.median, s.low, s.high, s.faster, s.rounds);
    }
    if (!out.Write(lines)) return refused();
  }
  return 0;
}

}  // namespace suite
