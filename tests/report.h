// Reads the program's report back, checking its layout strictly on the way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace report {

struct Row {
  std::string label;
  uint32_t hash = 0;
  int64_t microseconds = 0;
};

struct Pass {
  uint32_t size = 0;
  std::vector<Row> rows;  // in report order
};

struct Report {
  std::vector<Pass> passes;
  std::vector<std::string> tail;  // the lines after the last complete pass
};

// The rows of a pass, group by group.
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
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "unterminated line at byte " << start;
    const std::string line = text.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos)
      return ::testing::AssertionFailure() << "bare CR or LF in line: " << line;
    lines->push_back(line);
    start = end + 2;
  }
  return ::testing::AssertionSuccess();
}

// A result line: label right-aligned in 15, two spaces, 0x and 8 upper-case digits, two spaces,
// microseconds right-aligned in 8.
inline ::testing::AssertionResult ParseRow(const std::string& line, const std::string& label, Row* row) {
  static const std::regex pattern("( *)([^ ]+)  0x([0-9A-F]{8})  ( *)(-?[0-9]+)");
  std::smatch m;
  if (!std::regex_match(line, m, pattern)) return ::testing::AssertionFailure() << "not a result line: '" << line << "'";
  if (m[2] != label) return ::testing::AssertionFailure() << "expected row " << label << ", got: '" << line << "'";
  if (m[1].length() + m[2].length() != 15) return ::testing::AssertionFailure() << "label not in 15 columns: '" << line << "'";
  if (m[4].length() + m[5].length() < 8 || (m[4].length() > 0 && m[4].length() + m[5].length() != 8))
    return ::testing::AssertionFailure() << "time not in 8 columns: '" << line << "'";
  row->label = m[2];
  row->hash = static_cast<uint32_t>(std::stoul(m[3], nullptr, 16));
  row->microseconds = std::stoll(m[5]);
  return ::testing::AssertionSuccess();
}

// Reads complete passes (header, empty line, the groups with empty lines between them,
// hyphens, empty line) for as long as they come; whatever follows goes to tail.
inline ::testing::AssertionResult Parse(const std::string& text, Report* out) {
  std::vector<std::string> lines;
  if (auto split = SplitLines(text, &lines); !split) return split;
  static const std::regex header("Data size = ([1-9][0-9]*) bytes");
  std::size_t i = 0;
  std::smatch m;
  while (i < lines.size() && std::regex_match(lines[i], m, header)) {
    const std::size_t passStart = i;
    Pass pass;
    pass.size = static_cast<uint32_t>(std::stoul(m[1]));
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

inline const std::vector<std::string>& Prompt() {
  static const std::vector<std::string> lines = {"", "Press Enter to exit..."};
  return lines;
}

}  // namespace report
