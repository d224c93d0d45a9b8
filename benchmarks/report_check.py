#!/usr/bin/env python3
"""Checks that the microseconds hashbench prints are honest: each row's time for its 1000 calls
must agree with the suite's figure for the same routine at the same size (independent calls
over zero bytes at an aligned start, as the report times them).

    report_check.py HASHBENCH_BENCHMARKS HASHBENCH [--cpu N]

Runs the suite's benchmarks of the report's routines at 16 KB and above, then HASHBENCH with no
input, in turns on one processor, for at least three rounds and until enough passes of 16 KB or
more have been seen. A shared machine only ever slows a computation down, in spells of seconds
that can halve its speed, so both sides are taken at their best: the suite's fastest repetition
of all rounds, and each row's fastest pass relative to it. That ratio (reported / suite) must
lie within the factor either way. The check catches errors of the factor or more: a report
that skips a third of its work or more, or times a routine that much faster or slower than its
own; it cannot tell apart two routines of nearly the same speed.
Exit code 0 when every row agrees, 1 otherwise.
"""

import argparse
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rows as row_table  # noqa: E402
import suite_results  # noqa: E402

CALLS = 1000  # timed calls per row
LARGEST = 51200  # the largest buffer of a pass
SUITE_SIZES = sorted([2 ** k for k in range(17)] + [LARGEST])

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


def measure_suite(benchmarks, rows, sizes):
    """The fastest repetition of each of the report's routines at Sizes, measured now."""
    pattern = f"^BM_({'|'.join(rows.values())})/({'|'.join(map(str, sizes))})$"
    run = subprocess.run([benchmarks, f"--benchmark_filter={pattern}", "--benchmark_min_time=0.01",
                          "--benchmark_repetitions=5", "--benchmark_format=json"], capture_output=True)
    if run.returncode != 0:
        sys.exit(f"report_check: {benchmarks} exited with {run.returncode}: "
                 f"{run.stderr.decode(errors='replace').strip()}")
    results = suite_results.Results(json.loads(run.stdout))
    if results.errors:
        for name, message in results.errors:
            print(f"{name}: {message}", file=sys.stderr)
        sys.exit("report_check: the suite reported errors; its figures cannot be trusted")
    return {key: figure["best"] for key, figure in results.figures.items() if "best" in figure}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("benchmarks", help="the suite's executable")
    parser.add_argument("hashbench")
    parser.add_argument("--factor", type=float, default=1.5, help="allowed ratio either way")
    parser.add_argument("--min-size", type=int, default=16384, choices=range(1, LARGEST + 1),
                        metavar="BYTES", help="smallest pass compared")
    parser.add_argument("--passes", type=int, default=5, help="passes to compare")
    parser.add_argument("--rounds", type=int, default=3, help="fewest runs of hashbench")
    parser.add_argument("--runs", type=int, default=30, help="most runs of hashbench")
    parser.add_argument("--cpu", type=int, help="the processor to run on (default: the last one)")
    args = parser.parse_args()

    # One processor for both; the children inherit it.
    try:
        os.sched_setaffinity(0, {args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))})
    except OSError as e:
        sys.exit(f"report_check: cannot run on processor {args.cpu}: {e}")
    # The suite's sizes that bracket every compared pass, up to the largest buffer.
    lowest = max(s for s in SUITE_SIZES if s <= args.min_size)
    sizes = [s for s in SUITE_SIZES if lowest <= s <= LARGEST]

    # The report's label of each row, and the suite's name of its routine.
    rows = {r["label"]: r["routine"] for r in row_table.report_rows(row_table.from_executable(args.benchmarks))}
    best = {}    # the suite's fastest time per call of all rounds, by Key
    passes = []  # (size, {label: microseconds})
    for done in range(1, args.runs + 1):
        for key, ns in measure_suite(args.benchmarks, rows, sizes).items():
            best[key] = min(ns, best.get(key, ns))
        run = subprocess.run([args.hashbench], stdin=subprocess.DEVNULL, capture_output=True)
        if run.returncode != 0:
            sys.exit(f"report_check: {args.hashbench} exited with {run.returncode}: "
                     f"{run.stderr.decode(errors='replace').strip()}")
        passes += [p for p in parse_report(run.stdout.decode("ascii", errors="replace"), rows)
                   if p[0] >= args.min_size]
        if len(passes) >= args.passes and done >= min(args.rounds, args.runs):
            break
    if len(passes) < args.passes:
        sys.exit(f"report_check: only {len(passes)} passes of {args.min_size} bytes or more "
                 f"in {args.runs} runs; nothing to compare")

    print(f"{len(passes)} passes of {', '.join(str(p[0]) for p in passes)} bytes in {done} runs; "
          f"reported microseconds / the suite's best for {CALLS} calls:")
    failed = False
    for label, routine in rows.items():
        try:
            ratios = [rows[label] / (suite_ns(best, routine, size) * CALLS / 1000) for size, rows in passes]
        except LookupError as e:
            sys.exit(f"report_check: {e}")
        # The fastest pass: noise can only have slowed the others. A pass that skipped work is
        # the fastest of all, so it cannot hide behind the others.
        ratio = min(ratios)
        ok = 1 / args.factor <= ratio <= args.factor
        failed |= not ok
        print(f"{label:>15}  {ratio:6.2f}  {'ok' if ok else 'DISAGREES'}"
              f"   (passes: {' '.join(f'{r:.2f}' for r in ratios)})")
    if failed:
        sys.exit(f"report_check: the report disagrees with the suite by more than {args.factor}x")
    print(f"report_check: every row agrees with the suite within {args.factor}x")


if __name__ == "__main__":
    main()
