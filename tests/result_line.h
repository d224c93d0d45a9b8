// The layout of one result line of the report, for every reader of it in the tests and the
// fuzz targets: label right-aligned in 15, two spaces, 0x and 8 upper-case hex digits, two
// spaces, microseconds right-aligned in 8. Needs no test framework.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct Row {
  std::string label;
  uint32_t hash = 0;
  int64_t microseconds = 0;
};

// A field right-aligned in Width: spaces, then Text without spaces. Text may be longer than
// Width only if there are no spaces before it.
inline bool RightAligned(std::string_view field, std::size_t width, std::string_view* text) {
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  *text = field.substr(start);
  if (text->find(' ') != std::string_view::npos) return false;
  return field.size() == width || (field.size() > width && start == 0);
}

// The value of Digits in Base (upper-case letters), or false if one is not a digit.
inline bool Number(std::string_view digits, unsigned base, uint64_t* value) {
  if (digits.empty()) return false;
  *value = 0;
  for (const char c : digits) {
    const unsigned d = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0')
                       : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                              : base;
    if (d >= base) return false;
    *value = *value * base + d;
  }
  return true;
}

// Reads Line into *Out; returns nullptr, or what is wrong with the line. Called for every
// input of a fuzz target, so it copies nothing but the label.
inline const char* ParseResultLine(std::string_view line, Row* out) {
  constexpr std::size_t HashAt = 15 + 2, TimeAt = HashAt + 10 + 2;
  if (line.size() < TimeAt + 8 || line.substr(15, 2) != "  " || line.substr(HashAt, 2) != "0x" ||
      line.substr(HashAt + 10, 2) != "  ")
    return "not a result line";
  std::string_view label, time;
  if (!RightAligned(line.substr(0, 15), 15, &label)) return "label not in 15 columns";
  uint64_t hash = 0, us = 0;
  if (!Number(line.substr(HashAt + 2, 8), 16, &hash)) return "hash not 8 upper-case hex digits";
  if (!RightAligned(line.substr(TimeAt), 8, &time)) return "time not in 8 columns";
  const bool negative = time[0] == '-';
  if (!Number(negative ? time.substr(1) : time, 10, &us)) return "time not in 8 columns";
  out->label.assign(label);
  out->hash = static_cast<uint32_t>(hash);
  out->microseconds = negative ? -static_cast<int64_t>(us) : static_cast<int64_t>(us);
  return nullptr;
}

// Splits Text at CR LF into *Lines; returns nullptr, or what is wrong: a bare CR or LF, or a
// last line without its CR LF.
inline const char* SplitCrLf(std::string_view text, std::vector<std::string>* lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) return "unterminated last line";
    const std::string_view line = text.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) return "bare CR or LF in a line";
    lines->emplace_back(line);
    start = end + 2;
  }
  return nullptr;
}

}  // namespace report
