#!/usr/bin/env python3
"""Compares two suite records with Google Benchmark's own tool and says what differs:

    compare_runs.py [--alpha P] OLD_JSON NEW_JSON TABLE

Google's compare.py (Debian's libbenchmark-tools) does the comparison: for every benchmark the
change of each repetition's time and of the aggregates, and a two-sided Mann-Whitney U test over
the repetitions of both records. Its whole table goes to TABLE; this prints the machines' and
builds' differences from the records' contexts, then the benchmarks whose U test on the
processor time (which the suite's GB/s are computed from) is significant at P, with the change of
their median, largest first.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402

COMPARE = "/usr/share/benchmark/compare.py"
# The context keys that make two records measure different things.
CONTEXT = ["host_name", "cpu_model", "num_cpus", "mhz_per_cpu", "pinned_cpu", "compiler",
           "build_type", "build_flags", "hashbench_version", "zlib_version", "libdeflate_version",
           "isal_version", "abseil_version"]

LISTED = 20  # significant differences printed; the table has them all


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"{path}: cannot read a suite record: {e}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--alpha", type=float, default=0.05, help="significance level of the U test")
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("table", help="where compare.py's whole table goes")
    args = parser.parse_args()
    if not os.path.exists(COMPARE):
        sys.exit(f"compare_runs: {COMPARE} is missing (Debian package libbenchmark-tools)")
    old, new = load(args.old), load(args.new)

    for key in CONTEXT:
        a, b = old.get("context", {}).get(key), new.get("context", {}).get(key)
        if a != b:
            print(f"{key}: {a} -> {b}")

    with tempfile.NamedTemporaryFile(suffix=".json") as dump, open(args.table, "w") as table:
        run = subprocess.run([sys.executable, COMPARE, "--no-color", "-a", "--alpha", str(args.alpha),
                              "-d", dump.name, "benchmarks", args.old, args.new],
                             stdout=table, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(f"compare_runs: compare.py failed ({run.returncode}): {run.stderr.strip()}")
        report = json.load(dump)

    # The processor time, as the suite's GB/s: the real time also counts the spells when the
    # processor ran another program.
    medians = {d["name"].removesuffix("_median"): d["measurements"][0]["cpu"]
               for d in report if d.get("aggregate_name") == "median"}
    tested = [d for d in report if d.get("utest")]
    significant = sorted(((d["name"], d["utest"]["cpu_pvalue"]) for d in tested
                          if d["utest"]["cpu_pvalue"] < args.alpha),
                         key=lambda entry: -abs(medians.get(entry[0], 0)))
    only = ({b.get("run_name", b["name"]) for b in old.get("benchmarks", [])}
            ^ {b.get("run_name", b["name"]) for b in new.get("benchmarks", [])})

    print(f"Google Benchmark's compare.py, whole table in {args.table}.")
    if not tested:
        print("No benchmark has repetitions in both records, so none could be tested "
              "(run the suite with --benchmark_repetitions of 2 or more).")
    else:
        reps = min(min(d["utest"]["nr_of_repetitions"], d["utest"]["nr_of_repetitions_other"]) for d in tested)
        print(f"{len(significant)} of {len(tested)} benchmarks differ significantly (two-sided "
              f"Mann-Whitney U test on the processor time, p < {args.alpha}, {reps} or more repetitions each"
              f"{'; 9 or more make the test reliable' if reps < 9 else ''}).")
    if significant:
        # By routine first, so that a routine that changed stands out from the machine's drift.
        routines = {}  # routine -> [significant, tested, changes of the median]
        for d in tested:
            key = suite_results.parse_name(d["name"])
            routine = routines.setdefault(key[0] if key else d["name"], [0, 0, []])
            routine[0] += d["utest"]["cpu_pvalue"] < args.alpha
            routine[1] += 1
            if d["name"] in medians:
                routine[2].append(medians[d["name"]])
        # compare.py's change of the time: + is slower.
        print("  Changes are of the time per call from A to B: + is slower in B, - faster; a routine's is the")
        print("  median change over all of its benchmarks.")
        print(f"  {'routine':<24} {'significant':>16} {'time (median)':>14}")
        for name, (hits, count, changes) in sorted(routines.items(), key=lambda r: -r[1][0] / r[1][1]):
            change = f"{statistics.median(changes) * 100:+.1f}%" if changes else "?"
            print(f"  {name:<24} {f'{hits} of {count}':>16} {change:>14}")
        print(f"  {'benchmark':<40} {'time':>12} {'p':>8}")
        for name, p in significant[:LISTED]:
            change = f"{medians[name] * 100:+.1f}%" if name in medians else "?"
            print(f"  {name:<40} {change:>12} {p:8.4f}")
        if len(significant) > LISTED:
            print(f"  ... and {len(significant) - LISTED} more, in the table")
    if only:
        print(f"{len(only)} benchmark names are in one record only, for example {sorted(only)[0]}.")


if __name__ == "__main__":
    main()
