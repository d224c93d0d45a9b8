#!/usr/bin/env python3
"""Checks that the microseconds hashbench prints are honest: each row's time for its 1000 calls
must agree with the suite's figure for the same routine at the same size (independent calls
over zero bytes at an aligned start, as the report times them).

    report_check.py HASHBENCH_BENCHMARKS HASHBENCH [--cpu N] [--timeout SECONDS]

Runs, in rounds on one processor, the suite's benchmarks of the report's routines at 16 KB and
above, then HASHBENCH with no input, for at least three rounds and until enough passes of 16 KB
or more have been seen. A shared machine slows a computation down in spells of seconds, by up
to 1.7 times and by more for some routines than for others, so the figures of two moments
minutes apart cannot be compared. Each pass is compared with the suite's fastest repetition in
its own round, seconds before it (reported / suite), and a row agrees when the median of its
ratios lies within the factor either way: a spell spoils a few pairs, not the median. No single
pass may be faster than a third of the suite's time either (noise only slows a pass down), so
a pass that skips most of its work cannot hide behind the others. The check catches errors of
the factor or more: a report that skips a third of its work or more, or times a routine that
much faster or slower than its own; it cannot tell apart two routines of nearly the same speed.
Exit code 0 when every row agrees, 1 otherwise; either program is stopped, and the check fails,
when a run of it takes longer than the time limit (5 minutes) or writes more than any run does.
"""

import json
import os
import re
import statistics
import subprocess
import sys
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import record_check  # noqa: E402
import rows as row_table  # noqa: E402
import suite_results  # noqa: E402

CALLS = 1000  # timed calls per row
FASTEST = 1 / 3  # no pass may take less than this share of the suite's time
LARGEST = 51200  # the largest buffer of a pass

HEADER = re.compile(r"^Data size = (\d+) bytes$")
RESULT = re.compile(r"^ *(\S+)  0x[0-9A-F]{8} +(-?\d+)$")


def parse_report(text, rows):
    """[(size, {label: microseconds})] of the complete passes of a report of Rows (label: routine)."""
    passes, current = [], None
    for line in text.split("\r\n"):
        if m := HEADER.match(line):
            current = (int(m[1]), {})
            passes.append(current)
        elif (m := RESULT.match(line)) and current is not None:
            current[1][m[1]] = int(m[2])
    return [p for p in passes if len(p[1]) == len(rows)]


def suite_ns(best, routine, size):
    """The suite's best time per call at Size, interpolated between the sizes it measured: above
    a few kilobytes the time of every routine grows linearly with the size."""
    series = sorted((k[4], ns) for k, ns in best.items() if k[0] == routine)
    for (s0, t0), (s1, t1) in zip(series, series[1:]):
        if s0 <= size <= s1:
            return t0 + (t1 - t0) * (size - s0) / (s1 - s0)
    raise LookupError(f"the suite has no figures for BM_{routine} around {size} bytes")


def execute(command, seconds):
    """Runs Command for at most Seconds: (exit code, standard output, standard error)."""
    return suite_results.run_program(command, seconds, "report_check")


def listing(benchmarks, option, seconds):
    """The suite's answer to --list-rows or --list-sizes, as text."""
    code, out, err = execute([benchmarks, option], seconds)
    if code != 0:
        sys.exit(f"report_check: {benchmarks} {option} exited with {code}: {err.decode(errors='replace').strip()}")
    return out.decode(errors="replace")


def suite_rows(benchmarks, seconds):
    """The report's rows as the suite lists them (--list-rows), checked as a record's rows are."""
    text = listing(benchmarks, "--list-rows", seconds)
    try:
        rows = json.loads(text)
        record_check.check_rows(rows, "its rows (--list-rows)")
    except ValueError as e:  # NotARecord too
        sys.exit(f"report_check: {benchmarks} --list-rows: not the suite's rows: {e}")
    if not row_table.report_rows(rows):
        sys.exit(f"report_check: {benchmarks} --list-rows: none of the rows is the report's")
    return rows


def listed_sizes(benchmarks, seconds):
    """The sizes the suite measures, ascending (--list-sizes)."""
    words = listing(benchmarks, "--list-sizes", seconds).split()
    if not all(word.isdigit() and int(word) > 0 for word in words):
        sys.exit(f"report_check: {benchmarks} --list-sizes: not a list of sizes")
    if not words:
        sys.exit(f"report_check: {benchmarks} lists no sizes")
    return sorted(map(int, words))


def measure_suite(benchmarks, rows, sizes, seconds):
    """The fastest repetition of each of the report's routines at Sizes, measured now."""
    pattern = f"^BM_({'|'.join(rows.values())})/({'|'.join(map(str, sizes))})$"
    code, out, err = execute([benchmarks, f"--benchmark_filter={pattern}", "--benchmark_min_time=0.005",
                              "--benchmark_repetitions=5", "--benchmark_format=json"], seconds)
    if code != 0:
        sys.exit(f"report_check: {benchmarks} exited with {code}: {err.decode(errors='replace').strip()}")
    results = suite_results.Results(suite_results.parse(out, benchmarks))
    if results.errors:
        for name, message in results.errors:
            print(f"{name}: {message}", file=sys.stderr)
        sys.exit("report_check: the suite reported errors; its figures cannot be trusted")
    return {key: figure["best"] for key, figure in results.figures.items() if "best" in figure}


def main():
    parser = suite_results.Arguments(description=__doc__.split("\n\n")[0])
    parser.add_argument("benchmarks", help="the suite's executable")
    parser.add_argument("hashbench")
    parser.add_argument("--factor", type=suite_results.bounded(float, 1), default=1.5, help="allowed ratio either way")
    parser.add_argument("--min-size", type=int, default=16384, choices=range(1, LARGEST + 1),
                        metavar="BYTES", help="smallest pass compared")
    parser.add_argument("--passes", type=suite_results.bounded(int, 1), default=9, help="fewest passes to compare")
    parser.add_argument("--rounds", type=suite_results.bounded(int, 1), default=3, help="fewest runs of hashbench")
    parser.add_argument("--runs", type=suite_results.bounded(int, 1), default=30, help="most runs of hashbench")
    parser.add_argument("--cpu", type=suite_results.bounded(int, 0),
                        help="the processor to run on (default: the last one)")
    parser.add_argument("--timeout", type=suite_results.bounded(float, 0, strict=True), default=300,
                        metavar="SECONDS", help="longest run of either program before it is stopped")
    args = parser.parse_args()

    # Before any round: a wrong path would otherwise show only after the suite's first one.
    for program in (args.benchmarks, args.hashbench):
        if not (os.path.isfile(program) and os.access(program, os.X_OK)):
            sys.exit(f"report_check: {program} is not a program that can be run")
    # One processor for both; the children inherit it.
    try:
        os.sched_setaffinity(0, {args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))})
    except OSError as e:
        sys.exit(f"report_check: cannot run on processor {args.cpu}: {e}")
    # The suite's sizes that bracket every compared pass, up to the largest buffer.
    suite_sizes = listed_sizes(args.benchmarks, args.timeout)
    if suite_sizes[0] > args.min_size or suite_sizes[-1] < LARGEST:
        sys.exit(f"report_check: the suite's sizes ({suite_sizes[0]} to {suite_sizes[-1]} bytes) do not "
                 f"bracket the passes of {args.min_size} to {LARGEST} bytes")
    lowest = max(s for s in suite_sizes if s <= args.min_size)
    sizes = [s for s in suite_sizes if lowest <= s <= LARGEST]

    # The report's label of each row, and the suite's name of its routine.
    rows = {r["label"]: r["routine"] for r in row_table.report_rows(suite_rows(args.benchmarks, args.timeout))}
    # Each compared pass with the suite's figures of its own round: (size, {label: us}, best).
    passes = []
    # A round takes a few seconds: a line as each ends, so that the check never waits unannounced.
    print(textwrap.fill(f"report_check: rounds of the suite's {len(rows) * len(sizes)} benchmarks of the report's "
                        f"routines, then hashbench, at least {min(args.rounds, args.runs)}, until {args.passes} "
                        f"passes of {args.min_size:,} bytes or more:", 120, break_on_hyphens=False), flush=True)
    started = time.monotonic()
    for done in range(1, args.runs + 1):
        best = measure_suite(args.benchmarks, rows, sizes, args.timeout)
        code, out, err = execute([args.hashbench], args.timeout)
        if code != 0:
            sys.exit(f"report_check: {args.hashbench} exited with {code}: {err.decode(errors='replace').strip()}")
        passes += [(size, us, best) for size, us in parse_report(out.decode("ascii", errors="replace"), rows)
                   if size >= args.min_size]
        print(f"  round {done}: {len(passes)} passes in {time.monotonic() - started:.0f} s", flush=True)
        if len(passes) >= args.passes and done >= min(args.rounds, args.runs):
            break
    if len(passes) < args.passes:
        sys.exit(f"report_check: only {len(passes)} passes of {args.min_size} bytes or more "
                 f"in {args.runs} runs; nothing to compare")

    sizes_seen = sorted(p[0] for p in passes)
    print(textwrap.fill(f"{len(passes)} passes of {sizes_seen[0]:,} to {sizes_seen[-1]:,} bytes in {done} runs; "
                        f"reported microseconds / the suite's best of the same round for {CALLS} calls, the median "
                        "(the passes' own, in their order, below):", 120, break_on_hyphens=False))
    failed = False
    for label, routine in rows.items():
        try:
            ratios = [us[label] / (suite_ns(best, routine, size) * CALLS / 1000) for size, us, best in passes]
        except LookupError as e:
            sys.exit(f"report_check: {e}")
        ratio = statistics.median(ratios)
        ok = 1 / args.factor <= ratio <= args.factor and min(ratios) >= FASTEST
        failed |= not ok
        print(f"{label:>15}  {ratio:6.2f}  {'ok' if ok else 'DISAGREES':<9}  "
              + textwrap.fill(" ".join(f"{r:.2f}" for r in ratios), 120 - 36, break_on_hyphens=False)
              .replace("\n", "\n" + " " * 36))
    if failed:
        sys.exit(f"report_check: the report disagrees with the suite by more than {args.factor}x "
                 f"at the median, or a pass took less than {FASTEST:.2f} of the suite's time")
    print(f"report_check: every row agrees with the suite within {args.factor}x")


if __name__ == "__main__":
    suite_results.run(main, "report_check")
