#include "suite/verdicts/text.h"

#include <algorithm>
#include <cstdio>

namespace verdicts {

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "128 B", "8 KB", "32 MB".
std::string SizeText(uint32_t size) {
  if (size >= (1u << 20) && size % (1u << 20) == 0) return std::to_string(size >> 20) + " MB";
  return size >= 1024 ? std::to_string(size / 1024) + " KB" : std::to_string(size) + " B";
}

// "1 to 128 B", "129 B to 8 KB", "over 8 KB to 64 KB", "over 32 MB": a range that begins just
// past a round size says so.
std::string RangeText(uint32_t low, uint32_t high) {
  const bool past = low > 1024 && (low - 1) % 1024 == 0;
  if (high == 0) return past ? "over " + SizeText(low - 1) : SizeText(low) + " and more";
  if (past) return "over " + SizeText(low - 1) + " to " + SizeText(high);
  const std::string a = SizeText(low), b = SizeText(high);
  const std::size_t space_a = a.find(' '), space_b = b.find(' ');
  if (a.substr(space_a) == b.substr(space_b)) return a.substr(0, space_a) + " to " + b;
  return a + " to " + b;
}

// "1 and 4 MB", "256 KB, 1 MB and 4 MB".
std::string SizesText(const std::vector<uint32_t>& sizes) {
  std::string text;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    text += (i == 0 ? "" : i + 1 == sizes.size() ? " and " : ", ") + SizeText(sizes[i]);
  return text;
}

// 51200 as "51,200".
std::string Grouped(uint32_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// "1.815x the time (1.808 to 1.828)": the median and its interval, of a time over another's.
std::string Interval(const rounds::Summary& s, const std::string& of = "the time") {
  return Format("%.3f", s.median) + "x" + (of.empty() ? "" : " " + of) + " (" + Format("%.3f", s.low) + " to " +
         Format("%.3f", s.high) + ")";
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

std::vector<std::string> BusyReasons(const Busy& busy) {
  std::vector<std::string> reasons;
  if (busy.waited && *busy.waited >= 0.02)
    reasons.push_back("the suite waited for its processor " + Format("%.1f", 100 * *busy.waited) + "% of the time");
  if (busy.stolen && *busy.stolen >= 0.02)
    reasons.push_back(Format("%.1f", 100 * *busy.stolen) + "% of its processor's time stolen");
  if (busy.load_average && busy.processors > 0 && *busy.load_average >= busy.processors)
    reasons.push_back("a load average of " + Format("%.1f", *busy.load_average) + " on " +
                      std::to_string(busy.processors) + " processors");
  return reasons;
}

std::string BusyWarning(const Busy& busy) {
  const std::vector<std::string> reasons = BusyReasons(busy);
  if (reasons.empty()) return "";
  std::string joined;
  for (std::size_t i = 0; i < reasons.size(); ++i)
    joined += (i == 0 ? "" : i + 1 == reasons.size() ? " and " : ", ") + reasons[i];
  return "Warning: the machine was busy during the rounds (" + joined +
         "): another run, in a quieter spell, may put the ratios elsewhere and break a tie or make one.";
}

std::string Heading(int Rounds, double BatchUs, const Busy& busy) {
  // The interval's ranks and coverage for this many rounds, from the code that computes them.
  const rounds::Summary shape = rounds::Summarize(std::vector<double>(static_cast<std::size_t>(Rounds), 1.0));
  const std::size_t blocks = std::max<std::size_t>(busy.blocks.size(), 1);
  const std::string signs = "the ratios ranked " + std::to_string(shape.rank) + " and " +
                            std::to_string(Rounds + 1 - shape.rank) + " of the " + std::to_string(Rounds) +
                            " rounds (a sign test's interval, " + Format("%.1f", 100 * shape.coverage) +
                            "% for the median)";
  std::string text = "Verdicts: the fastest routine of each family for buffers of each range of sizes, timed side by "
                     "side on this machine: " + std::to_string(Rounds) + " rounds";
  if (blocks > 1)
    text += " in " + std::to_string(blocks) + " blocks spread over " + Format("%.0f", busy.span) + " s of the run";
  text += "; in a round each routine runs a batch of about " + Format("%g", BatchUs) +
          " us at each size of the range, in random order, over zero bytes at an aligned start, as the report calls "
          "them.\n"
          "A ratio is a routine's time over the fastest's (in a round the median over the range's sizes, then the "
          "median over the rounds), with an interval ";
  if (blocks > 1)
    text += "from the lowest to the highest of the " + std::to_string(blocks) + " blocks' medians, or wider where " +
            signs + " lie further out. The interval shows how far the ratio moved during this run; ";
  else
    text += "of " + signs + ", from one spell of the machine. The interval shows how far the ratio moved between "
            "rounds, not over a run; ";
  text += "it does not promise where another run will put it: under other load, on another processor or after a "
          "rebuild a ratio can fall outside it, and a tie can break.\n"
          "\"=\": tied, the interval holds 1; then the next routine. The figures are the fastest's; our yardsticks "
          "are left out.";
  // How busy the machine was: each part where the platform tells it.
  std::vector<std::string> parts;
  if (busy.load_average)
    parts.push_back("load average " + Format("%.1f", *busy.load_average) + " on " + std::to_string(busy.processors) +
                    " processors");
  if (busy.machine) parts.push_back("all processors " + Format("%.0f", 100 * *busy.machine) + "% busy");
  if (busy.waited)
    parts.push_back("other work on the suite's processor" +
                    (busy.processor ? " (" + std::to_string(*busy.processor) + ")" : std::string(" (not pinned)")) +
                    " while the suite waited, " + Format("%.1f", 100 * *busy.waited) + "% of the time");
  if (busy.stolen) parts.push_back("stolen by the host, " + Format("%.1f", 100 * *busy.stolen) + "% of that processor's time");
  if (busy.seconds > 0) {
    text += "\nThe machine during the rounds' " + Format("%.1f", busy.seconds) + " s: ";
    if (parts.empty()) text += "the platform tells nothing of its load.";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : "; ") + parts[i] + (i + 1 == parts.size() ? "." : "");
  }
  return text;
}

std::string Line(const Set& set, const Verdict& v, int HeadingRounds) {
  std::string named;
  if (v.bound.size() >= 2) {
    // Within a few per cent of what memory delivers, which of them is ahead is noise.
    named = "bound by memory and tied:";
    for (std::size_t i = 0; i < v.bound.size(); ++i)
      named += (i == 0 ? " " : ", ") + set.titles[v.bound[i].routine] + " " + Format("%.3f", v.bound[i].over.median) + "x";
    named += " the read limit's time, figures of " + set.titles[v.fastest];
  } else {
    named = set.titles[v.fastest];
    for (const Judged& tie : v.ties) named += " = " + set.titles[tie.routine] + " " + Interval(tie.over);
    if (v.bound.size() == 1) named += ", bound by memory (" + Format("%.3f", v.bound[0].over.median) + "x the read limit's time)";
  }
  std::string line = "  " + Padded(set.family, 14) + " " + Padded(RangeText(set.low, set.high), 20) + " " + named +
                     ": " + Three(v.gbps) + " GB/s, " + (v.cycles_per_byte ? Three(*v.cycles_per_byte) : "-") +
                     " cycles/B" + (v.share ? ", " + Format("%.0f%%", 100 * *v.share) : ", -") + " of the read limit";
  if (v.next) line += "; next " + set.titles[v.next->routine] + " " + Interval(v.next->over);
  std::string beaten;
  for (const Beaten& b : v.beaten)
    beaten += (beaten.empty() ? "" : ", ") + set.routines[b.routine] +
              (b.size ? " at " + Grouped(*b.size) + " B " : " over the range ") + Interval(b.over, "its time");
  if (!beaten.empty()) line += "; the read limit beaten by " + beaten;
  if (set.stream) line += "; read from memory, parts of " + SizesText(set.sizes) + " that no recent call read";
  const int rounds = static_cast<int>(set.ns.size());
  if (HeadingRounds != 0 && rounds != HeadingRounds) {
    const rounds::Summary shape = rounds::Summarize(std::vector<double>(set.ns.size(), 1.0));
    line += "; " + std::to_string(rounds) + " rounds (ratios ranked " + std::to_string(shape.rank) + " and " +
            std::to_string(rounds + 1 - shape.rank) + ", " + Format("%.1f", 100 * shape.coverage) + "%)";
  }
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
                 Grouped(*b.size) + " B" + (sets[i].stream ? " from memory " : " ") +
                 Interval(b.over, "");
        ++count;
      }
  if (count == 0) return "Ceiling check: no routine beat the read limit at any size of the rounds.";
  return "Ceiling check: FAILED, the read limit was beaten beyond the interval at " + std::to_string(count) +
         " routine and size(s) of the rounds, where it is no ceiling (time over the read limit's): " + found + ".";
}

std::vector<std::string> Printed(int Rounds, double BatchUs, const std::vector<Set>& sets,
                                 const std::vector<Verdict>& verdicts, const Busy& busy) {
  std::vector<std::string> lines{""};
  // The heading's paragraphs, each wrapped on its own.
  const std::string heading = Heading(Rounds, BatchUs, busy);
  for (std::size_t at = 0; at <= heading.size();) {
    const std::size_t end = std::min(heading.find('\n', at), heading.size());
    for (std::string& line : Wrap(heading.substr(at, end - at), "  ")) lines.push_back(std::move(line));
    at = end + 1;
  }
  if (const std::string warning = BusyWarning(busy); !warning.empty())
    for (std::string& line : Wrap(warning, "  ")) lines.push_back(std::move(line));
  // A long line goes on under its routines' column; dependent calls after independent ones.
  for (bool latency : {false, true}) {
    bool first = true;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      if (sets[i].latency != latency) continue;
      if (latency && first)
        for (std::string& line : Wrap("Dependent calls, each one's start waiting for the previous one's result, as a "
                                      "hash table's lookups of short keys wait: the time of one call, not of many "
                                      "overlapped, judged as above:",
                                      "  "))
          lines.push_back(std::move(line));
      first = false;
      for (std::string& line : Wrap(Line(sets[i], verdicts[i], Rounds), std::string(38, ' ')))
        lines.push_back(std::move(line));
    }
  }
  lines.emplace_back();
  for (std::string& line : Wrap(CeilingCheck(sets, verdicts), "  ")) lines.push_back(std::move(line));
  return lines;
}

}  // namespace verdicts
