// The layout of one result line of the report, for every reader of it in the tests and the
// fuzz targets: label right-aligned in 15, two spaces, 0x and 8 upper-case hex digits, two
// spaces, microseconds right-aligned in 8. Needs no test framework.
#pragma once

#include <cstdint>
#include <string>

namespace report {

struct Row {
  std::string label;
  uint32_t hash = 0;
  int64_t microseconds = 0;
};

// A field right-aligned in Width: spaces, then Text without spaces. Text may be longer than
// Width only if there are no spaces before it.
inline bool RightAligned(const std::string& field, std::size_t width, std::string* text) {
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  *text = field.substr(start);
  if (text->find(' ') != std::string::npos) return false;
  return field.size() == width || (field.size() > width && start == 0);
}

inline bool AllOf(const std::string& text, const char* characters) {
  return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}

// Reads Line into *Out; returns nullptr, or what is wrong with the line.
inline const char* ParseResultLine(const std::string& line, Row* out) {
  constexpr std::size_t HashAt = 15 + 2, TimeAt = HashAt + 10 + 2;
  if (line.size() < TimeAt + 8 || line.compare(15, 2, "  ") != 0 || line.compare(HashAt, 2, "0x") != 0 ||
      line.compare(HashAt + 10, 2, "  ") != 0)
    return "not a result line";
  std::string label, time;
  if (!RightAligned(line.substr(0, 15), 15, &label)) return "label not in 15 columns";
  const std::string hex = line.substr(HashAt + 2, 8);
  if (!AllOf(hex, "0123456789ABCDEF")) return "hash not 8 upper-case hex digits";
  if (!RightAligned(line.substr(TimeAt), 8, &time) || !AllOf(time[0] == '-' ? time.substr(1) : time, "0123456789"))
    return "time not in 8 columns";
  out->label = label;
  out->hash = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  out->microseconds = std::stoll(time);
  return nullptr;
}

}  // namespace report
