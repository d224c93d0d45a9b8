// The verdicts for people: the heading of how they were judged, one line per family and range, and
// the ceiling check, each wrapped at 120 characters. The suite prints them at the end of its run
// and keeps them in its record, whose summary prints them again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "suite/verdicts/judge.h"

namespace verdicts {

constexpr std::size_t Width = 120;  // no line wider

// Text in lines of at most Width characters, broken at spaces only (a word longer than a line
// keeps a line of its own), each line after the first begun with Indent; a break drops the spaces
// around it.
std::vector<std::string> Wrap(const std::string& text, const std::string& indent);

// Three significant digits, trailing zeros kept ("1.00"), no bare point ("117").
std::string Three(double value);

// How the rounds went: in how many blocks over how long, and how busy the machine was meanwhile
// (each share absent where the platform does not tell it).
struct Busy {
  std::vector<int> blocks;            // the rounds of each block
  std::vector<double> starts;         // of each block, seconds after the first one's
  double span = 0;                    // seconds from the first block's start to the last one's end
  double seconds = 0;                 // of the rounds themselves, summed over the blocks
  std::optional<double> load_average; // over a minute, after the last block
  int processors = 0;                 // online
  std::optional<int> processor;       // the one the suite was pinned to
  std::optional<double> waited;       // of the rounds' time: the suite ready, its processor on other work
  std::optional<double> stolen;       // of its processor's time: given by the hypervisor to other machines
  std::optional<double> machine;      // of every processor's time: busy with any work, ours included
};

// Why the machine was too busy for the ratios to be taken at their word: empty when it was not.
// Another program on the suite's processor (2% of the rounds' time or more), time stolen (2% or
// more), or a load average of the processors' count or more.
std::vector<std::string> BusyReasons(const Busy& busy);

// What the rounds were and how they are judged, in plain words: Rounds rounds of batches of about
// BatchUs, what the interval promises and what not, how busy the machine was, and a warning when
// it was busy: paragraphs, one a line.
std::string Heading(int Rounds, double BatchUs, const Busy& busy);
// The warning, or empty.
std::string BusyWarning(const Busy& busy);

// A set's line, unwrapped; with its count of rounds where it differs from HeadingRounds (0: never).
std::string Line(const Set& set, const Verdict& verdict, int HeadingRounds = 0);

// "Ceiling check: ...", unwrapped: the routines and sizes at which the read limit was beaten, or
// that none beat it.
std::string CeilingCheck(const std::vector<Set>& sets, const std::vector<Verdict>& verdicts);
bool CeilingBeaten(const std::vector<Verdict>& verdicts);

// Everything, as printed: a blank line, the heading (and the warning), the lines of the sets of
// independent calls, those of dependent calls under a heading of their own, a blank line and the
// ceiling check, wrapped.
std::vector<std::string> Printed(int Rounds, double BatchUs, const std::vector<Set>& sets,
                                 const std::vector<Verdict>& verdicts, const Busy& busy = {});

}  // namespace verdicts
