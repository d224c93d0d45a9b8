#include "suite/verdicts/text.h"

#include <cstdio>

namespace verdicts {

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "1 to 64 B", "256 B to 4 KB", "16 to 64 KB".
std::string SizeText(uint32_t size) { return size >= 1024 ? std::to_string(size / 1024) + " KB" : std::to_string(size) + " B"; }

std::string RangeText(uint32_t low, uint32_t high) {
  const std::string a = SizeText(low), b = SizeText(high);
  const std::size_t space_a = a.find(' '), space_b = b.find(' ');
  if (a.substr(space_a) == b.substr(space_b)) return a.substr(0, space_a) + " to " + b;
  return a + " to " + b;
}

// 51200 as "51,200".
std::string Grouped(uint32_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// "1.815 (1.808 to 1.828)": the median and its interval.
std::string Interval(const rounds::Summary& s) {
  return Format("%.3f", s.median) + " (" + Format("%.3f", s.low) + " to " + Format("%.3f", s.high) + ")";
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::vector<std::string> Wrap(const std::string& text, const std::string& indent) {
  // Words and the runs of spaces between them, as they are: the lines' own columns stay.
  std::vector<std::string> chunks;
  for (std::size_t i = 0; i < text.size();) {
    const bool space = text[i] == ' ';
    std::size_t j = i;
    while (j < text.size() && (text[j] == ' ') == space) ++j;
    chunks.push_back(text.substr(i, j - i));
    i = j;
  }
  std::vector<std::string> lines;
  std::size_t next = 0;
  while (next < chunks.size()) {
    const std::string lead = lines.empty() ? "" : indent;
    // A line after the first starts with a word.
    if (!lines.empty() && chunks[next][0] == ' ') ++next;
    if (next == chunks.size()) break;
    std::string line;
    while (next < chunks.size() && lead.size() + line.size() + chunks[next].size() <= Width) line += chunks[next++];
    if (line.empty()) line = chunks[next++];  // a word wider than a line
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(lead + line);
  }
  return lines;
}

std::string Three(double value) {
  std::string text = Format("%#.3g", value);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string Heading(int Rounds, double BatchUs) {
  // The interval's ranks and coverage for this many rounds, from the code that computes them.
  const rounds::Summary shape = rounds::Summarize(std::vector<double>(static_cast<std::size_t>(Rounds), 1.0));
  return "Fastest by family and sizes, from " + std::to_string(Rounds) +
         " rounds side by side over zero bytes at an aligned start (each round a batch of about " +
         Format("%g", BatchUs) +
         " us of each routine at each size, in random order): each one's time over the fastest's, in a round the "
         "median over the range's sizes; over the rounds their median (the ratios ranked " +
         std::to_string(shape.rank) + " and " + std::to_string(Rounds + 1 - shape.rank) +
         ", a sign test's interval, " + Format("%.1f", 100 * shape.coverage) +
         "% for the median). \"=\" where that interval holds 1, then the next routine; figures of the first; our "
         "yardsticks left out:";
}

std::string Line(const Set& set, const Verdict& v) {
  std::string named = set.titles[v.fastest];
  for (const Judged& tie : v.ties) named += " = " + set.titles[tie.routine] + " " + Interval(tie.over);
  std::string line = "  " + Padded(set.family, 14) + " " + Padded(RangeText(set.low, set.high), 14) + " " + named +
                     ": " + Three(v.gbps) + " GB/s, " + (v.cycles_per_byte ? Three(*v.cycles_per_byte) : "-") +
                     " cycles/B" + (v.share ? ", " + Format("%.0f%%", 100 * *v.share) : ", -") + " of the read limit";
  if (v.next) line += "; next " + set.titles[v.next->routine] + " " + Interval(v.next->over);
  std::string beaten;
  for (const Beaten& b : v.beaten)
    beaten += (beaten.empty() ? "" : ", ") + set.routines[b.routine] +
              (b.size ? " at " + Grouped(*b.size) + " B " : " over the range ") + Interval(b.over);
  if (!beaten.empty()) line += "; the read limit beaten by " + beaten;
  return line;
}

bool CeilingBeaten(const std::vector<Verdict>& verdicts) {
  for (const Verdict& v : verdicts)
    for (const Beaten& b : v.beaten)
      if (b.size) return true;
  return false;
}

std::string CeilingCheck(const std::vector<Set>& sets, const std::vector<Verdict>& verdicts) {
  std::string found;
  int count = 0;
  for (std::size_t i = 0; i < sets.size(); ++i)
    for (const Beaten& b : verdicts[i].beaten)
      if (b.size) {
        found += (found.empty() ? "" : "; ") + sets[i].family + " " + sets[i].routines[b.routine] + " at " +
                 Grouped(*b.size) + " B " + Interval(b.over);
        ++count;
      }
  if (count == 0) return "Ceiling check: no routine beat the read limit at any size of the rounds.";
  return "Ceiling check: FAILED, the read limit was beaten beyond the interval at " + std::to_string(count) +
         " routine and size(s) of the rounds, where it is no ceiling (time over the read limit's): " + found + ".";
}

std::vector<std::string> Printed(int Rounds, double BatchUs, const std::vector<Set>& sets,
                                 const std::vector<Verdict>& verdicts) {
  std::vector<std::string> lines{""};
  for (std::string& line : Wrap(Heading(Rounds, BatchUs), "  ")) lines.push_back(std::move(line));
  // A long line goes on under its routines' column.
  for (std::size_t i = 0; i < sets.size(); ++i)
    for (std::string& line : Wrap(Line(sets[i], verdicts[i]), std::string(32, ' '))) lines.push_back(std::move(line));
  lines.emplace_back();
  for (std::string& line : Wrap(CeilingCheck(sets, verdicts), "  ")) lines.push_back(std::move(line));
  return lines;
}

}  // namespace verdicts
