#!/usr/bin/env python3
"""Prints a short summary of a suite record: summary.py BENCH_JSON

Per routine, its median GB/s at a few sizes with the spread over the repetitions, for calls as
the report makes them (independent calls over zero bytes at an aligned start); the CRCs and the
hashes apart, each fastest first at the largest size. Then what went wrong, if anything.
Exit code 1 when the record holds a wrong result.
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


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: summary.py BENCH_JSON")
    path = sys.argv[1]
    results = suite_results.load(path)
    rows = {r["routine"]: r for r in results.rows}

    print(f"{path}: {len(results.figures)} benchmarks, {results.repetitions} repetitions each")
    print(describe(results.context))
    print(f"Median {suite_results.UNIT}, and in brackets the coefficient of variation over "
          "the repetitions,\nof independent calls over zero bytes at an aligned start, as the "
          "report makes them:")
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
        # Fastest first at the largest size that every routine has.
        table.sort(key=lambda entry: [-(f["gbps"] if f else 0) for f in reversed(entry[1])])
        print(f"\n  {heading:<{width}}" + "".join(f"{size:>14,} B" for size in SIZES))
        for name, figures in table:
            cells = [f"{f['gbps']:#.3g} ({f['cv'] * 100:.0f}%)" if f and "cv" in f
                     else f"{f['gbps']:#.3g}" if f else "-" for f in figures]
            print(f"  {name:<{width}}" + "".join(f"{cell:>16}" for cell in cells))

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
