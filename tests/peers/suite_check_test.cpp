// The suite with a peer bound to the wrong function: each of its benchmarks is an error instead of
// a figure, with the answer it missed, and counts as a failure (the executable then exits 1); the
// same peer bound rightly is timed.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "checksums/crc32cfast.h"
#include "suite/paired.h"
#include "suite/verdict_rounds.h"
#include "suite/peers/xxhash.h"
#include "suite/suite.h"

namespace {

struct Outcome {
  bool error;
  std::string message;
  double bytes_per_second;
};

class Collect : public benchmark::BenchmarkReporter {
 public:
  std::map<std::string, Outcome> runs;
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      const auto rate = run.counters.find("bytes_per_second");
      runs[run.benchmark_name()] = {run.error_occurred, run.error_message,
                                    rate == run.counters.end() ? 0.0 : rate->second.value};
    }
  }
};

}  // namespace

const char* suite::PeersLeftOut() { return "none"; }

TEST(SuiteCheck, AWrongPeerIsAnErrorInEveryBenchmarkAndTheRightOneIsTimed) {
  const auto& right = std::get<1>(peers::xxhash::Rows);  // XXH64
  ASSERT_STREQ(right.info.routine, "XXH64");
  const peers::Peer wrong{
      rows::Row{{nullptr, "wrong_XXH64", 0, rows::Family::Hash64, rows::Kind::Peer, rows::Reference::KnownAnswers, ""},
                [](const uint8_t* Data, uint32_t Len) { return static_cast<uint64_t>(XXH3_64bits(Data, Len)); }},
      &peers::xxhash::Xxh64Answers};
  suite::Register(wrong.info.routine, wrong.info.reference, wrong.compute, peers::PrecheckOf(wrong));
  suite::Register(right.info.routine, right.info.reference, right.compute, peers::PrecheckOf(right));

  const int cases = static_cast<int>(suite::Cases().size());
  // 2 modes x 2 contents x 2 offsets x every size, and streaming at each size past the first 12.
  const int sizes = static_cast<int>(suite::Sizes().size());
  ASSERT_GE(sizes, 17);  // to 64 MB at least: 32 MB of cache assumed where the system names none
  ASSERT_EQ(cases, 8 * sizes + sizes - 12);
  int argc = 3;
  // Google Benchmark adds /real_time to the names of benchmarks timed by the real time (Windows).
  char program[] = "suite_check_test", filter[] = "--benchmark_filter=^BM_wrong_XXH64|^BM_XXH64/1024(/real_time)?$",
       min_time[] = "--benchmark_min_time=0.001";
  char* argv[] = {program, filter, min_time, nullptr};
  benchmark::Initialize(&argc, argv);
  Collect collect;
  benchmark::RunSpecifiedBenchmarks(&collect);

  ASSERT_EQ(collect.runs.size(), static_cast<std::size_t>(cases) + 1);
  int errors = 0;
  for (const auto& [name, outcome] : collect.runs) {
    if (name.rfind("BM_wrong_XXH64", 0) != 0) continue;
    ++errors;
    EXPECT_TRUE(outcome.error) << name;
    EXPECT_EQ(outcome.message,
              "wrong known answer: 0x2d06800538d394c2, expected 0xef46db3751d8e999 for 0 bytes at 0 (xxHash's sanity "
              "check, XXH64)")
        << name;
  }
  EXPECT_EQ(errors, cases);
  EXPECT_EQ(suite::Failures(), cases);
  const Outcome& timed = collect.runs.at(suite::UsesRealTime() ? "BM_XXH64/1024/real_time" : "BM_XXH64/1024");
  EXPECT_FALSE(timed.error) << timed.message;
  EXPECT_GT(timed.bytes_per_second, 0.0);
}

// The side-by-side mode checks every routine before it times any: a peer that misses its known
// answers, or a row whose result is not its reference's, is an error and exit status 1, with
// nothing timed; the right peer beside itself is timed.
TEST(SuiteCheck, TheSideBySideModeTimesNoWrongRoutine) {
  const auto& right = std::get<1>(peers::xxhash::Rows);  // XXH64
  const peers::Peer wrong_answers{
      rows::Row{{nullptr, "wrong_answers_XXH64", 0, rows::Family::Hash64, rows::Kind::Peer,
                 rows::Reference::KnownAnswers, ""},
                [](const uint8_t* Data, uint32_t Len) { return static_cast<uint64_t>(XXH3_64bits(Data, Len)); }},
      &peers::xxhash::Xxh64Answers};
  suite::EnterPaired(right.info.routine, right.info.reference, right.compute, peers::PrecheckOf(right));
  suite::EnterPaired(wrong_answers.info.routine, wrong_answers.info.reference, wrong_answers.compute,
                     peers::PrecheckOf(wrong_answers));
  // XXH64 posing as CRC-32C: no known answers to miss, but not the bit-wise CRC-32C's result.
  suite::EnterPaired("wrong_result_XXH64", rows::Reference::Crc32cBitwise, right.compute);

  struct Expect {
    const char* routines;
    int status;
    const char* error;  // the start of standard error's line, or "" for none
  };
  for (const Expect& e : {
           Expect{"--paired=XXH64,wrong_answers_XXH64", 1,
                  "hashbench_benchmarks: wrong_answers_XXH64 at 64 bytes: wrong known answer: 0x2d06800538d394c2"},
           Expect{"--paired=wrong_result_XXH64,XXH64", 1,
                  "hashbench_benchmarks: wrong_result_XXH64 at 64 bytes: wrong result "},
           Expect{"--paired=XXH64,XXH64", 0, ""},
       }) {
    std::string routines = e.routines;
    char program[] = "suite_check_test", sizes[] = "--paired_sizes=64", rounds[] = "--paired_rounds=3";
    char* argv[] = {program, routines.data(), sizes, rounds, nullptr};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = suite::RunPaired(4, argv);
    const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, e.status) << e.routines;
    EXPECT_EQ(err.rfind(e.error, 0), 0u) << e.routines << ": " << err;
    if (e.status != 0) {
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
      EXPECT_EQ(out.find("     64  "), std::string::npos) << "a line was timed: " << out;
    } else {
      EXPECT_EQ(err, "");
      EXPECT_NE(out.find("      64  XXH64"), std::string::npos) << out;
    }
  }
}

// The hashes' sets of dependent calls time each routine's latency batch, the set from memory its
// streaming batch, and every other set its batch of independent calls: stand-ins whose three
// batches report 7, 5 and 2 ns a call.
TEST(SuiteCheck, TheVerdictsDependentCallsAreTheLatencyBatches) {
  const auto took = [](double ns) {
    return [ns](const uint8_t*, uint32_t, uint32_t Calls) { return Calls * ns * 1e-9; };
  };
  for (const char* name : {"standin_a", "standin_b"})
    suite::Enter({name, rows::Reference::KnownAnswers, rows::Family::Hash32, rows::Kind::Peer,
                  [](const uint8_t*, uint32_t) { return uint64_t{0}; }, took(2), took(7), {}, nullptr, nullptr, nullptr,
                  [](uint32_t, uint32_t Calls) { return Calls * 5e-9; }});
  verdicts::Settings settings;
  settings.rounds = 4;
  settings.blocks = 2;
  settings.batch_us = 5;
  settings.large_rounds = 3;  // past 64 KB: 2 in the first block, 1 in the second
  std::string error;
  const auto rounds = suite::VerdictRounds::Prepare(settings, false, error);
  ASSERT_TRUE(rounds) << error;
  const verdicts::Outcome outcome = rounds->Finish();
  ASSERT_EQ(outcome.sets.size(), 6u);
  for (const verdicts::Set& set : outcome.sets) {
    const bool past = set.low > 65536;
    ASSERT_EQ(set.ns.size(), past ? 3u : 4u) << set.low;
    EXPECT_EQ(set.blocks, (past ? std::vector<int>{2, 1} : std::vector<int>{2, 2})) << set.low;
    for (const auto& round : set.ns)
      for (const auto& routine : round)
        for (double ns : routine)
          EXPECT_NEAR(ns, set.latency ? 7 : set.stream ? 5 : 2, 1e-6) << set.family << " " << set.low;
  }
  EXPECT_TRUE(outcome.sets[4].stream);
  EXPECT_TRUE(outcome.sets[5].latency);
  EXPECT_EQ(outcome.busy.blocks, (std::vector<int>{2, 2}));
}

// The verdicts' rounds check every routine of a family at every size before they time any: a
// wrong one is an error that names it, with no rounds.
TEST(SuiteCheck, TheVerdictsRoundsTimeNoWrongRoutine) {
  const auto& right = std::get<1>(peers::xxhash::Rows);  // XXH64
  suite::EnterPaired(right.info.routine, right.info.reference, right.compute, peers::PrecheckOf(right),
                     rows::Family::Hash64, rows::Kind::Peer);
  verdicts::Settings settings;
  settings.rounds = 3;
  settings.batch_us = 5;
  std::string error;
  const auto rounds = suite::VerdictRounds::Prepare(settings, false, error);
  EXPECT_EQ(error, "");
  ASSERT_TRUE(rounds);
  const std::optional<verdicts::Outcome> outcome = rounds->Finish();
  // Five ranges of independent calls, and a hash's dependent calls at small sizes.
  ASSERT_EQ(outcome->sets.size(), 6u);
  EXPECT_EQ((std::tuple{outcome->sets[5].latency, outcome->sets[5].low, outcome->sets[5].high}),
            (std::tuple{true, 1u, 64u}));
  const verdicts::Set& large = outcome->sets[2];
  EXPECT_EQ((std::tuple{large.family, large.low, large.high, large.sizes, large.routines, large.stream}),
            (std::tuple{std::string("64-bit hashes"), 8193u, 65536u, std::vector<uint32_t>{16384, 51200, 65536},
                        std::vector<std::string>{"XXH64"}, false}));
  EXPECT_EQ(large.ns.size(), 3u);
  // Beyond the last-level cache: from memory, parts of 1 and 4 MB, and high open.
  const verdicts::Set& memory = outcome->sets[4];
  EXPECT_EQ((std::tuple{memory.high, memory.sizes, memory.stream}),
            (std::tuple{0u, std::vector<uint32_t>{1u << 20, 4u << 20}, true}));
  EXPECT_EQ(memory.low, outcome->sets[3].high + 1);
  // XXH64 posing as a CRC-32C among the 64-bit hashes: not the bit-wise CRC-32C's result.
  suite::EnterPaired("wrong_result_XXH64", rows::Reference::Crc32cBitwise, right.compute, {}, rows::Family::Hash64,
                     rows::Kind::Peer);
  EXPECT_FALSE(suite::VerdictRounds::Prepare(settings, false, error));
  EXPECT_EQ(error.rfind("wrong_result_XXH64 at 1 bytes: wrong result ", 0), 0u) << error;
}

// The streaming mode, in the benchmarks and in the rounds: each call reads the part of the
// streaming buffer after the previous call's, where the report's mode reads the same bytes.
std::vector<const uint8_t*> read_at;

TEST(SuiteCheck, EachStreamingCallReadsThePartAfterThePreviousOne) {
  const auto recorded = [](const uint8_t* Data, uint32_t) {
    read_at.push_back(Data);
    return uint32_t{0};
  };
  suite::Register("where", rows::Reference::KnownAnswers, recorded);
  suite::EnterPaired("where", rows::Reference::KnownAnswers, recorded);
  constexpr uint32_t Part = 1u << 20;
  const suite::StreamBuffer& stream = suite::Stream();
  const auto in_turn = [&](const std::vector<const uint8_t*>& at) {
    for (std::size_t i = 1; i < at.size(); ++i)
      if (at[i] != at[i - 1] + Part && !(at[i] == stream.data && at[i - 1] + 2 * Part > stream.data + stream.bytes))
        return false;
    return at.size() > 2;
  };
  suite::FindEntrant("where")->stream(Part, 200);
  EXPECT_EQ(read_at.size(), 200u);
  EXPECT_TRUE(in_turn(read_at));
  EXPECT_GE(stream.bytes, 4 * suite::LastLevel());

  int argc = 3;
  char program[] = "suite_check_test", filter[] = "--benchmark_filter=^BM_where(/stream)?/1048576(/real_time)?$",
       min_time[] = "--benchmark_min_time=0.001";
  char* argv[] = {program, filter, min_time, nullptr};
  benchmark::Initialize(&argc, argv);
  read_at.clear();
  Collect collect;
  benchmark::RunSpecifiedBenchmarks(&collect);
  ASSERT_EQ(collect.runs.size(), 2u);
  // The hot benchmark's calls (and each check of a result) all at one address, the streaming
  // one's in turn.
  std::vector<const uint8_t*> hot, streamed;
  for (const uint8_t* at : read_at) (at == read_at[0] ? hot : streamed).push_back(at);
  EXPECT_GT(hot.size(), 2u);
  EXPECT_TRUE(in_turn(streamed));
}

// Each call of a benchmark's function checks the routine's result before its timed calls, but
// past the last-level cache, where that call costs as much as a repetition, only the first does:
// a routine right at its first call only is an error in the cache and timed past it, while one
// wrong there from the start is an error in every repetition, each with what was wrong (the
// summary shows one repetition's message per benchmark).
std::map<uint32_t, int> calls_at;

TEST(SuiteCheck, PastTheCachesOnlyTheFirstCallIsChecked) {
  const auto right_once = [](const uint8_t* Data, uint32_t Len) {
    return ++calls_at[Len] == 1 ? crc32cfast(0, Data, Len) : 0u;
  };
  suite::Register("right_once", rows::Reference::Crc32cBitwise, right_once);
  suite::Register("never_right", rows::Reference::Crc32cBitwise, [](const uint8_t*, uint32_t) { return 1u; });
  const std::string largest = std::to_string(suite::Sizes().back());
  ASSERT_GT(suite::Sizes().back(), suite::LastLevel());

  struct Repetitions : benchmark::BenchmarkReporter {
    std::map<std::string, std::vector<std::string>> errors;  // each repetition's, "" for none
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& reports) override {
      for (const Run& run : reports)
        if (run.run_type == Run::RT_Iteration)
          errors[run.benchmark_name()].push_back(run.error_occurred ? run.error_message : "");
    }
  } collect;
  std::string filter = "--benchmark_filter=^BM_(right_once/(1024|" + largest + ")|never_right/" + largest +
                       ")(/real_time)?$";
  char program[] = "suite_check_test", repetitions[] = "--benchmark_repetitions=3",
       min_time[] = "--benchmark_min_time=0.001";
  char* argv[] = {program, filter.data(), repetitions, min_time, nullptr};
  int argc = 4;
  benchmark::Initialize(&argc, argv);
  const int failures = suite::Failures();
  benchmark::RunSpecifiedBenchmarks(&collect);

  const std::string suffix = suite::UsesRealTime() ? "/real_time" : "";
  ASSERT_EQ(collect.errors.size(), 3u);
  EXPECT_EQ(collect.errors.at("BM_right_once/" + largest + suffix), (std::vector<std::string>{"", "", ""}));
  const std::vector<std::string>& hot = collect.errors.at("BM_right_once/1024" + suffix);
  ASSERT_EQ(hot.size(), 3u);
  EXPECT_EQ(hot[0].rfind("wrong result 0, expected ", 0), 0u) << hot[0];
  const std::vector<std::string>& never = collect.errors.at("BM_never_right/" + largest + suffix);
  ASSERT_EQ(never.size(), 3u);
  EXPECT_EQ(never[0].rfind("wrong result 1, expected ", 0), 0u) << never[0];
  EXPECT_EQ(never, std::vector<std::string>(3, never[0]));
  EXPECT_EQ(suite::Failures(), failures + 2);
}
