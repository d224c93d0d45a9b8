#!/usr/bin/env python3
"""Prints a short summary of a suite record: summary.py BENCH_JSON

Per routine, its median GB/s at a few sizes with the spread over the repetitions, for calls as
the report makes them (independent calls over zero bytes at an aligned start); the CRCs and the
hashes apart, each ranked by its median at the largest of those sizes that every routine has,
and routines whose middle halves of the repetitions overlap there ranked as tied. Then what went
wrong, if anything. Exit code 1 when the record holds a wrong result.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402

SIZES = [64, 1024, 16384, 51200]


def describe(context):
    """One line of what the record was measured on, from its context."""
    pinned = context.get("pinned_cpu", "none")
    return (f"{context.get('cpu_model', 'unknown processor')}, "
            f"{'pinned to processor ' + pinned if pinned != 'none' else 'not pinned'}; "
            f"{context.get('compiler', 'unknown compiler')} {context.get('build_flags', '')}; "
            f"hashbench {context.get('hashbench_version', '?')}, {context.get('date', '')[:16]}")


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


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: summary.py BENCH_JSON")
    path = sys.argv[1]
    results = suite_results.load(path)
    rows = {r["routine"]: r for r in results.rows}

    print(f"{path}: {len(results.figures)} benchmarks, {results.repetitions} repetitions each")
    print(describe(results.context))
    print(f"Median {suite_results.UNIT}, and in brackets the coefficient of variation over the "
          "repetitions,\nof independent calls over zero bytes at an aligned start, as the report "
          "makes them.")
    width = max((len(suite_results.title(r)) for r in results.rows), default=20)
    for heading, crcs in (("CRCs", True), ("hashes", False)):
        table = []
        for routine in results.routines():
            row = rows.get(routine)
            if row is None or suite_results.is_crc(row) != crcs:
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
                     "repetitions overlap there")
        else:
            rank = [""] * len(table)
            order = "unranked: no size that every routine has"
        print(f"\n  {heading}, {order}:")
        print(f"  {'':<4}{'':<{width}}" + "".join(f"{size:>14,} B" for size in SIZES))
        for position, (name, figures) in zip(rank, table):
            cells = [f"{f['gbps']:#.3g} ({f['cv'] * 100:.0f}%)" if f and "cv" in f
                     else f"{f['gbps']:#.3g}" if f else "-" for f in figures]
            print(f"  {position:<4}{name:<{width}}" + "".join(f"{cell:>16}" for cell in cells))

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


if __name__ == "__main__":
    main()
