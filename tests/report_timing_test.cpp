// The report's microseconds against an independent measurement: for each row, 1000 calls of its
// routine over as many zero bytes, in the suite's loop, timed by the standard library's clock.
// A real pass and those loops are measured in turns in this one process, so that both sides of
// a pair see the machine as it was in the same fraction of a second; each row's ratio is the
// median of many pairs. A spell of a shared machine slows both sides of a pair alike, or spoils
// a few pairs, never the median; a pass that times half or twice the calls of a row is off by 2.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Rows.h"
#include "bench/hashbench.h"
#include "runtime/Console.h"
#include "tests/report.h"
#include "timing/Measure.h"

namespace {

constexpr uint32_t Size = 16384;  // 0.4 ms for the fastest row's 1000 calls, 40 ms for the slowest
constexpr int Calls = 1000;       // what the report promises for every row
constexpr int Pairs = 21;
constexpr double Factor = 1.25;  // half or twice the calls is 2; the median of honest pairs is near 1

// The rows of one real pass, from its report: the labels in order, and their microseconds.
std::vector<double> ReportedMicroseconds(int fd) {
  EXPECT_EQ(ftruncate(fd, 0), 0);
  lseek(fd, 0, SEEK_SET);
  RunPass(Size);
  Output.Flush();
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  std::vector<std::string> lines;
  EXPECT_TRUE(report::SplitLines(text, &lines));
  std::vector<double> us;
  std::size_t at = 2;  // after the header and its empty line
  for (std::size_t g = 0; g < report::Groups().size(); ++g) {
    if (g > 0) ++at;  // the empty line between two groups
    for (const auto& label : report::Groups()[g]) {
      report::Row row;
      if (at >= lines.size() || !report::ParseRow(lines[at++], label, &row)) {
        ADD_FAILURE() << "no row " << label << " in:\n" << text;
        return {};
      }
      us.push_back(static_cast<double>(row.microseconds));
    }
  }
  return us;
}

// Each row's 1000 calls in the suite's loop, after one warm-up call, as the pass makes them.
std::vector<double> LoopMicroseconds() {
  static const std::vector<uint8_t> zeros(Size);
  std::vector<double> us;
  rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
    TimedCall(row.compute, zeros.data(), Size);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Calls; ++i) TimedCall(row.compute, zeros.data(), Size);
    const auto stop = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  });
  return us;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TEST(ReportTiming, EveryRowAgreesWithTheSuitesLoop) {
  char path[] = "/tmp/hashbench-timing-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  Output.Assign(fd);

  std::vector<std::vector<double>> ratios(rows::ReportRowCount);  // by row, one per pair
  for (int pair = 0; pair < Pairs && !::testing::Test::HasFailure(); ++pair) {
    // Which side goes first alternates, so that neither is always the one measured later.
    std::vector<double> reported, loop;
    if (pair % 2 == 0) {
      reported = ReportedMicroseconds(fd);
      loop = LoopMicroseconds();
    } else {
      loop = LoopMicroseconds();
      reported = ReportedMicroseconds(fd);
    }
    for (std::size_t r = 0; r < reported.size() && r < loop.size(); ++r) ratios[r].push_back(reported[r] / loop[r]);
  }
  Output.Assign(1);
  close(fd);
  ASSERT_FALSE(::testing::Test::HasFailure());

  std::size_t r = 0;
  for (const auto& group : report::Groups()) {
    for (const auto& label : group) {
      const double median = Median(ratios[r]);
      std::string all;
      for (const double ratio : ratios[r]) all += " " + std::to_string(ratio).substr(0, 4);
      EXPECT_TRUE(median >= 1 / Factor && median <= Factor)
          << label << ": the report's time / the loop's is " << median << " at the median of" << all;
      std::printf("%15s  %.3f  (%s )\n", label.c_str(), median, all.c_str());
      ++r;
    }
  }
}

}  // namespace
