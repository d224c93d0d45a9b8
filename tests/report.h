// Reads the program's report back, checking its layout strictly on the way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/result_line.h"

namespace report {

struct Pass {
  uint32_t size = 0;
  std::vector<Row> rows;  // in report order
};

struct Report {
  std::vector<Pass> passes;
  std::vector<std::string> tail;  // the lines after the last complete pass
};

// The labels of a pass's rows, group by group. Written out here, not taken from the program's
// table: scripts that read the report rely on these labels, their order and their groups.
inline const std::vector<std::vector<std::string>>& Groups() {
  static const std::vector<std::vector<std::string>> groups = {
      {"pascal", "assembler", "crc32cfast"},
      {"libcrc32.dll", "zlib1.dll", "libzlib1.dll"},
      {"CityHash32", "CityHash64"},
  };
  return groups;
}

inline const std::string& Hyphens() {
  static const std::string line(47, '-');
  return line;
}

// Splits at CR LF; fails on a bare CR or LF or an unterminated last line.
inline ::testing::AssertionResult SplitLines(const std::string& text, std::vector<std::string>* lines) {
  if (const char* wrong = SplitCrLf(text, lines))
    return ::testing::AssertionFailure() << wrong << " after line " << lines->size();
  return ::testing::AssertionSuccess();
}

// A result line of the row Label.
inline ::testing::AssertionResult ParseRow(const std::string& line, const std::string& label, Row* row) {
  if (const char* wrong = ParseResultLine(line, row)) return ::testing::AssertionFailure() << wrong << ": '" << line << "'";
  if (row->label != label) return ::testing::AssertionFailure() << "expected row " << label << ", got: '" << line << "'";
  return ::testing::AssertionSuccess();
}

// "Data size = N bytes", N without leading zeros; 0 when Line is not a header.
inline uint32_t HeaderSize(const std::string& line) {
  const std::string before = "Data size = ", after = " bytes";
  if (line.size() <= before.size() + after.size() || line.compare(0, before.size(), before) != 0 ||
      line.compare(line.size() - after.size(), after.size(), after) != 0)
    return 0;
  const std::string digits = line.substr(before.size(), line.size() - before.size() - after.size());
  uint64_t size = 0;
  if (digits.size() > 9 || !Number(digits, 10, &size) || digits[0] == '0') return 0;
  return static_cast<uint32_t>(size);
}

// Reads complete passes (header, empty line, the groups with empty lines between them,
// hyphens, empty line) for as long as they come; whatever follows goes to tail.
inline ::testing::AssertionResult Parse(const std::string& text, Report* out) {
  std::vector<std::string> lines;
  if (auto split = SplitLines(text, &lines); !split) return split;
  std::size_t i = 0;
  while (i < lines.size() && HeaderSize(lines[i]) != 0) {
    const std::size_t passStart = i;
    Pass pass;
    pass.size = HeaderSize(lines[i]);
    std::vector<std::string> expected = {""};
    std::size_t at = i + 1;
    bool complete = true;
    auto next = [&](std::string* line) {
      if (at >= lines.size()) return false;
      *line = lines[at++];
      return true;
    };
    std::string line;
    if (!next(&line) || !line.empty()) complete = false;
    for (std::size_t g = 0; complete && g < Groups().size(); ++g) {
      if (g > 0 && (!next(&line) || !line.empty())) complete = false;
      for (std::size_t r = 0; complete && r < Groups()[g].size(); ++r) {
        Row row;
        if (!next(&line)) { complete = false; break; }
        if (auto parsed = ParseRow(line, Groups()[g][r], &row); !parsed) {
          complete = false;
          break;
        }
        pass.rows.push_back(row);
      }
    }
    if (complete && (!next(&line) || line != Hyphens())) complete = false;
    if (complete && (!next(&line) || !line.empty())) complete = false;
    if (!complete) {
      i = passStart;
      break;
    }
    out->passes.push_back(pass);
    i = at;
  }
  out->tail.assign(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
  return ::testing::AssertionSuccess();
}

// True when Lines are how a pass begins: nothing, or its header and then its lines in order up
// to any of its rows.
inline ::testing::AssertionResult IsStartOfPass(const std::vector<std::string>& lines) {
  std::vector<std::string> labels = {"header", ""};  // "" is an empty line
  for (std::size_t g = 0; g < Groups().size(); ++g) {
    if (g > 0) labels.push_back("");
    for (const auto& label : Groups()[g]) labels.push_back(label);
  }
  if (lines.size() > labels.size()) return ::testing::AssertionFailure() << lines.size() << " lines after the passes";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Row row;
    const bool ok = i == 0 ? HeaderSize(lines[i]) != 0
                           : labels[i].empty() ? lines[i].empty() : bool(ParseRow(lines[i], labels[i], &row));
    if (!ok) return ::testing::AssertionFailure() << "line " << i << " of the pass: '" << lines[i] << "'";
  }
  return ::testing::AssertionSuccess();
}

inline const std::vector<std::string>& Prompt() {
  static const std::vector<std::string> lines = {"", "Press Enter to exit..."};
  return lines;
}

}  // namespace report
