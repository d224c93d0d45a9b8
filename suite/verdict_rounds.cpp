#include "suite/verdict_rounds.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "suite/paired.h"
#include "suite/rounds.h"
#include "suite/suite.h"

namespace suite {

namespace {

// Calls dominated by their fixed cost, loops warming up, loops at their steady speed (the
// report's largest buffer among them).
struct Range {
  uint32_t low, high;
};
constexpr Range Ranges[] = {{1, 64}, {256, 4096}, {16384, 65536}};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5g", value);
  return text;
}

}  // namespace

std::string RunVerdictRounds(const VerdictSettings& settings, bool progress, std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  const Entrant* limit = nullptr;
  std::vector<rows::Family> families;
  for (const Entrant& e : Entrants()) {
    if (e.family == rows::Family::None) {
      if (e.kind == rows::Kind::OwnReference) limit = &e;
      continue;
    }
    bool seen = false;
    for (rows::Family f : families) seen |= f == e.family;
    if (!seen) families.push_back(e.family);
  }
  // The interval's ranks and coverage for this many rounds, written once, by the code that
  // defines them.
  const rounds::Summary shape = rounds::Summarize(std::vector<double>(settings.rounds, 1.0));
  std::string json = "{\"rounds\": " + std::to_string(settings.rounds) + ", \"batch_us\": " +
                     Number(settings.batch_us) + ", \"seed\": " + std::to_string(settings.seed) +
                     ", \"rank\": " + std::to_string(shape.rank) + ", \"coverage\": " + Number(shape.coverage) +
                     ", \"content\": \"zeros\", \"offset\": 0, \"sets\": [";
  const std::size_t sets = families.size() * std::size(Ranges);
  if (progress)
    std::fprintf(stderr, "suite: side-by-side rounds for the verdicts: %u families and ranges, %d rounds each\n",
                 static_cast<unsigned>(sets), settings.rounds);
  uint32_t set = 0;
  for (rows::Family family : families) {
    std::vector<const Entrant*> members;
    // Our yardsticks show what the machine allows, not a routine to use: only the read limit
    // joins, for the shares.
    for (const Entrant& e : Entrants())
      if (e.family == family && e.kind != rows::Kind::OwnReference) members.push_back(&e);
    if (limit != nullptr) members.push_back(limit);
    for (const Range& range : Ranges) {
      std::vector<uint32_t> sizes;
      for (uint32_t size : Sizes())
        if (size >= range.low && size <= range.high) sizes.push_back(size);
      // Every routine at every size of the range, each batch over its size's bytes, all of them
      // interleaved in each round.
      std::vector<rounds::Batch> batches;
      std::vector<uint32_t> calls;
      for (const Entrant* e : members)
        for (uint32_t size : sizes) {
          const Case c{Mode::Throughput, Content::Zeros, 0, size};
          const std::string verdict = CheckEntrant(*e, c);
          if (!verdict.empty()) {
            error = e->routine + " at " + std::to_string(size) + " bytes: " + verdict;
            return "";
          }
          const uint8_t* bytes = Bytes(c);
          rounds::Batch batch = [inner = e->batch, bytes, size](const uint8_t*, uint32_t, uint32_t Calls) {
            return inner(bytes, size, Calls);
          };
          calls.push_back(rounds::CallsFor(batch, nullptr, 0, settings.batch_us * 1e-6));
          batches.push_back(std::move(batch));
        }
      const auto times = rounds::Interleave(batches, calls, nullptr, 0, settings.rounds, settings.seed + set);
      json += std::string(set > 0 ? "," : "") + "\n {\"family\": \"" + rows::FamilyName(family) + "\", \"low\": " +
              std::to_string(range.low) + ", \"high\": " + std::to_string(range.high) + ", \"sizes\": [";
      for (std::size_t s = 0; s < sizes.size(); ++s) json += (s > 0 ? ", " : "") + std::to_string(sizes[s]);
      json += "], \"routines\": [";
      for (std::size_t r = 0; r < members.size(); ++r)
        json += std::string(r > 0 ? ", " : "") + "\"" + members[r]->routine + "\"";
      // ns[round][routine][size]: nanoseconds per call.
      json += "], \"ns\": [";
      for (std::size_t round = 0; round < times.size(); ++round) {
        json += round > 0 ? ",\n  [" : "\n  [";
        for (std::size_t r = 0; r < members.size(); ++r) {
          json += r > 0 ? ", [" : "[";
          for (std::size_t s = 0; s < sizes.size(); ++s)
            json += (s > 0 ? ", " : "") + Number(1e9 * times[round][r * sizes.size() + s]);
          json += "]";
        }
        json += "]";
      }
      json += "]}";
      ++set;
    }
  }
  json += "]}";
  if (progress)
    std::fprintf(stderr, "suite: rounds done in %.0f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return json;
}

}  // namespace suite
