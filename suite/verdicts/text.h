// The verdicts for people: the heading of how they were judged, one line per family and range, and
// the ceiling check, each wrapped at 120 characters. The suite prints them at the end of its run
// and keeps them in its record, whose summary prints them again.
#pragma once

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

// What the rounds were and how they are judged: Rounds rounds of batches of about BatchUs.
std::string Heading(int Rounds, double BatchUs);

// A set's line, unwrapped.
std::string Line(const Set& set, const Verdict& verdict);

// "Ceiling check: ...", unwrapped: the routines and sizes at which the read limit was beaten, or
// that none beat it.
std::string CeilingCheck(const std::vector<Set>& sets, const std::vector<Verdict>& verdicts);
bool CeilingBeaten(const std::vector<Verdict>& verdicts);

// Everything, as printed: a blank line, the heading, the sets' lines, a blank line and the ceiling
// check, wrapped.
std::vector<std::string> Printed(int Rounds, double BatchUs, const std::vector<Set>& sets,
                                 const std::vector<Verdict>& verdicts);

}  // namespace verdicts
