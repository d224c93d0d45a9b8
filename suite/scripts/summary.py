#!/usr/bin/env python3
"""Prints a short summary of a suite record: summary.py BENCH_JSON

For calls as the report makes them (independent calls over zero bytes at an aligned start).
Per family (CRC-32, CRC-32C, 32-bit hashes, 64-bit hashes, then the read limit, the ceiling of
them all), each routine's median GB/s at a few sizes with the spread over the repetitions and
its cycles per byte, ranked by the median at the largest of those sizes that every routine of
the family has; routines whose middle halves of the repetitions overlap there rank as tied.
Then the verdicts: for each family and range of sizes, the fastest routine, those tied with it
and the next one with their ratios over it, its GB/s and cycles per byte and its share of the
read limit: as the suite judged and printed them, from the record's "verdicts"; in a record made
before the suite judged, from its side-by-side rounds (verdicts.py); in one from before the rounds,
from the figures above. Then whether any routine beat the read limit
in the rounds, and what went wrong, if anything. Exit code 1 when the record holds a wrong result
or a routine beat the read limit beyond the interval.
"""

import os
import statistics
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402
import verdicts as rounds_verdicts  # noqa: E402

SIZES = [64, 1024, 16384, 51200]
WIDTH = 120  # no line of ours wider
CELL = 20  # a table's column: "GB/s (cv) cycles/B", a cell's 19 characters and a space
# The ranges of the verdicts: calls dominated by their fixed cost, loops warming up, and loops at
# their steady speed (the report's largest buffer among them).
RANGES = [("1 to 64 B", 1, 64), ("256 B to 4 KB", 256, 4096), ("16 to 64 KB", 16384, 65536)]
READ_LIMIT = "read limit"  # the read limit's place among the families


def describe(context):
    """One line of what the record was measured on, from its context."""
    pinned = context.get("pinned_cpu", "none")
    width = f" ({context['vector_width']})" if "vector_width" in context else ""
    platform = context.get("platform")
    return (f"{platform + ', ' if platform else ''}{context.get('cpu_model', 'unknown processor')}{width}, "
            f"{'pinned to processor ' + pinned if pinned != 'none' else 'not pinned'}; "
            f"{context.get('compiler', 'unknown compiler')} {context.get('build_flags', '')}; "
            f"hashbench {context.get('hashbench_version', '?')}, {context.get('date', '')[:16]}")


def clock(context):
    """One line of how cycles were counted, or that they were not."""
    if "core_clock_ghz" not in context:
        why = context.get("core_clock", "an emulator, or a processor without the measurement")
        return f"No core clock was measured ({why}): no cycles per byte (\"-\")."
    return (f"Core clock {suite_results.ghz(context['core_clock_ghz'])} at the start, "
            f"{context.get('core_clock', 'measured')}; cycles per byte at the clock measured "
            "around each benchmark.")


def overlap(a, b):
    """Whether two figures' middle halves of the repetitions overlap (without repetitions, only
    equal medians do)."""
    if "q1" in a and "q1" in b:
        return a["q1"] <= b["q3"] and b["q1"] <= a["q3"]
    return a["gbps"] == b["gbps"]


def ranks(figures):
    """Ranks of figures already in descending order: "1", "2", or "2=" for each routine of a run
    of ties, in which each overlaps the one above it."""
    tied = [i > 0 and overlap(figures[i - 1], figures[i]) for i in range(len(figures))]
    result, first = [], 0
    for i in range(len(figures)):
        if not tied[i]:
            first = i
        shared = tied[i] or (i + 1 < len(figures) and tied[i + 1])
        result.append(f"{first + 1}{'=' if shared else ''}")
    return result


def family_of(row):
    name = suite_results.family(row)
    return READ_LIMIT if name is None else name


def over_range(points):
    """A routine's figure over a range of sizes from its figures at each: the medians of its
    medians and of its quartiles, and of its cycles per byte where every size has them."""
    figure = {"gbps": statistics.median(f["gbps"] for f in points)}
    if all("q1" in f for f in points):
        figure["q1"] = statistics.median(f["q1"] for f in points)
        figure["q3"] = statistics.median(f["q3"] for f in points)
    if all("cpb" in f for f in points):
        # At the range's clock, so that GB/s times cycles per byte is the clock, as at each size
        # (a median of cycles per byte would be one of reciprocals).
        clock = statistics.median(f["gbps"] * f["cpb"] for f in points)
        figure["cpb"] = clock / figure["gbps"]
    return figure


def three(value):
    """Three significant digits, trailing zeros kept ("1.00"), but no bare point ("117", not "117.")."""
    return f"{value:#.3g}".rstrip(".")


def cycles(figure):
    return three(figure["cpb"]) if figure and "cpb" in figure else "-"


def cell(figure):
    """A table's cell: GB/s, its coefficient of variation, cycles per byte."""
    if not figure:
        return "-"
    spread = f" ({figure['cv'] * 100:.0f}%)" if "cv" in figure else ""
    return f"{three(figure['gbps'])}{spread:<6}{cycles(figure):>8}"


def verdicts(results, rows):
    """The verdict lines, one per family and range of sizes with figures."""
    ceiling = suite_results.read_limit(results.rows)
    order = suite_results.families(results.rows) + ([READ_LIMIT] if ceiling else [])
    lines = []
    for name in order:
        # Our yardsticks show what the machine allows, not a routine to use: they compete only
        # in the read limit's own lines.
        members = [routine for routine in results.routines()
                   if routine in rows and family_of(rows[routine]) == name
                   and (name == READ_LIMIT or rows[routine]["kind"] != "reference")]
        for heading, low, high in RANGES:
            # The range's sizes with figures; routines without figures at every one of them (a
            # benchmark that found a wrong result has none) are left out of the verdict.
            series = {routine: dict(results.series(routine)) for routine in members}
            limit = dict(results.series(ceiling["routine"])) if ceiling else {}
            sizes = [s for s in results.sizes() if low <= s <= high and any(s in f for f in series.values())]
            series = {routine: f for routine, f in series.items() if all(s in f for s in sizes)}
            if not series or not sizes:
                continue
            table = sorted(((routine, over_range([f[s] for s in sizes])) for routine, f in series.items()),
                           key=lambda entry: -entry[1]["gbps"])
            tied = [routine for (routine, _), rank in zip(table, ranks([f for _, f in table]))
                    if rank == "1="] or [table[0][0]]
            best = table[0][1]
            if name == READ_LIMIT:
                share = ""
            elif all(s in limit for s in sizes):
                share = f", {best['gbps'] / over_range([limit[s] for s in sizes])['gbps'] * 100:.0f}% of the read limit"
            else:
                share = ", - of the read limit"
            lines.append(f"  {name:<14} {heading:<14} "
                         + " = ".join(suite_results.title(rows[routine]) for routine in tied)
                         + f": {three(best['gbps'])} GB/s, {cycles(best)} cycles/B{share}")
    return lines


def clock_of(results, routine, sizes):
    """The median core clock of a routine's benchmarks at Sizes, or None without the counters."""
    clocks = [f["ghz"] for size, f in results.series(routine) if size in sizes and "ghz" in f]
    return statistics.median(clocks) if clocks else None


def round_verdicts(results, rows):
    """The verdict lines from the record's side-by-side rounds, one per family and range."""
    ceiling = suite_results.read_limit(results.rows)
    limit = ceiling["routine"] if ceiling else None
    lines = []
    for v in rounds_verdicts.verdicts(results.rounds, limit):
        ghz = clock_of(results, v.fastest, v.sizes)
        cpb = three(ghz / v.gbps) if ghz else "-"
        share = f", {100 * v.share:.0f}% of the read limit" if v.share else ", - of the read limit"
        named = suite_results.title(rows.get(v.fastest, {"label": None, "routine": v.fastest}))
        for routine, iv in v.ties:
            named += f" = {suite_results.title(rows.get(routine, {'label': None, 'routine': routine}))} {iv.text()}"
        line = f"  {v.family:<14} {v.heading:<14} {named}: {three(v.gbps)} GB/s, {cpb} cycles/B{share}"
        if v.next:
            routine, iv = v.next
            line += f"; next {suite_results.title(rows.get(routine, {'label': None, 'routine': routine}))} {iv.text()}"
        beaten = ([f"{routine} over the range {iv.text()}" for routine, iv in v.beaten]
                  + [f"{routine} at {size:,} B {iv.text()}" for routine, size, iv in v.beaten_at])
        if beaten:
            line += "; the read limit beaten by " + ", ".join(beaten)
        lines.append(line)
    return lines


def say(text):
    """Prints a line of prose wrapped at the console's width, each further line indented."""
    print(textwrap.fill(text, WIDTH, subsequent_indent="  ", break_on_hyphens=False, break_long_words=False))


def main():
    if len(sys.argv) != 2:
        print("usage: summary.py BENCH_JSON", file=sys.stderr)
        sys.exit(2)
    path = sys.argv[1]
    results = suite_results.load(path)
    rows = {r["routine"]: r for r in results.rows}

    print(f"{path}: {len(results.figures)} benchmarks, {results.repetitions} repetitions each")
    say(describe(results.context))
    say(clock(results.context))
    print(f"Median {suite_results.UNIT}, in brackets the coefficient of variation over the "
          "repetitions,\nthen cycles per byte, of independent calls over zero bytes at an aligned "
          "start, as the report makes them.")
    width = max((len(suite_results.title(r)) for r in results.rows), default=20)
    ceiling = [READ_LIMIT] if suite_results.read_limit(results.rows) else []
    for heading in suite_results.families(results.rows) + ceiling:
        table = []
        for routine in results.routines():
            row = rows.get(routine)
            if row is None or family_of(row) != heading:
                continue
            figures = dict(results.series(routine))
            table.append((suite_results.title(row), [figures.get(size) for size in SIZES]))
        if not table:
            continue
        # Ranked at the largest size that every routine has.
        column = max((i for i in range(len(SIZES)) if all(f[i] for _, f in table)), default=None)
        if column is not None:
            table.sort(key=lambda entry: -entry[1][column]["gbps"])
            rank = ranks([f[column] for _, f in table])
            order = (f"ranked at {SIZES[column]:,} B, \"=\" where the middle halves of the "
                     "repetitions overlap")
        else:
            rank = [""] * len(table)
            order = "unranked: no size that every routine has"
        print(f"\n  {heading + (', the ceiling of every family' if heading == READ_LIMIT else '')}, {order}:")
        print(f"  {'':<4}{'':<{width}} " + "".join(f"{f'{size:,} B':>{CELL}}" for size in SIZES))
        print(f"  {'':<4}{'':<{width}} " + f"{'GB/s (cv) cycles/B':>{CELL}}" * len(SIZES))
        for position, (name, figures) in zip(rank, table):
            print(f"  {position:<4}{name:<{width}} " + "".join(f"{cell(f):>{CELL}}" for f in figures))

    beaten, lines = [], []
    if results.verdicts:
        # Judged by the suite itself, from the rounds it had just timed: as it printed them.
        for line in results.verdicts["lines"]:
            print(line)
    elif results.rounds:
        lines = round_verdicts(results, rows)
        r = results.rounds
        print()
        say(f"Fastest by family and sizes, from {r['rounds']} rounds side by side over zero bytes at an aligned "
            f"start (each round a batch of about {r['batch_us']:g} us of each routine at each size, in random "
            "order): each one's time over the fastest's, in a round the median over the range's sizes; over "
            f"the rounds their median (the ratios ranked {r['rank']} and {r['rounds'] + 1 - r['rank']}, "
            f"a sign test's interval, {100 * r['coverage']:.1f}% for the median). \"=\" where that interval holds "
            "1, then the next routine; figures of the first; our yardsticks left out:")
        limit = suite_results.read_limit(results.rows)
        beaten = rounds_verdicts.ceiling_beaten(r, limit["routine"]) if limit else []
    else:
        lines = verdicts(results, rows)
        if lines:
            print()
            say("Fastest by family and sizes, of the calls above (each routine's median over the range's "
                "sizes; \"=\" where the middle halves of the repetitions overlap; figures of the first; our "
                "yardsticks left out):")
    if lines:
        # A long line goes on under its routines' column.
        for line in lines:
            print(textwrap.fill(line, WIDTH, subsequent_indent=" " * 32, break_on_hyphens=False,
                                break_long_words=False))

    if results.rounds and not beaten and not results.verdicts:
        print("\nCeiling check: no routine beat the read limit at any size of the rounds.")
    elif beaten:
        print()
        say(f"Ceiling check: FAILED, the read limit was beaten beyond the interval at {len(beaten)} "
            "routine and size(s) of the rounds, where it is no ceiling (time over the read limit's): "
            + "; ".join(f"{family} {routine} at {size:,} B {iv.text()}" for family, routine, size, iv in beaten)
            + ".")
    # The peers this build has not, and why: on another platform the verdicts may name them.
    left_out = results.context.get("peers_left_out", "none")
    if left_out != "none":
        print()
        say(f"Peers left out of this build: {left_out}.")

    missing = results.missing()
    if missing:
        print(f"\nPart of the suite only: {len(missing)} of the benchmarks above are missing, "
              f"for example {missing[0]}.")
    if results.errors:
        errors = dict(results.errors)  # one line per benchmark, not per repetition
        print(f"\n{len(errors)} benchmark(s) found a wrong result:")
        for name, message in errors.items():
            print(f"  {name}: {message}")
        sys.exit(1)
    if beaten or (results.verdicts and results.verdicts["ceiling_beaten"]):
        sys.exit(1)


if __name__ == "__main__":
    suite_results.run(main, "summary")
