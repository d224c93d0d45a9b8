#!/usr/bin/env python3
"""Compares two suite records with Google Benchmark's own tool and judges what differs:

    compare_runs.py [--alpha P] [--margin M] OLD_JSON NEW_JSON TABLE

Google's compare.py (Debian's libbenchmark-tools) does the comparison: for every benchmark the
change of each repetition's time and of the aggregates, and a two-sided Mann-Whitney U test over
the repetitions of both records. Its whole table goes to TABLE. This prints how the records'
contexts differ (or that they agree), the core's clock of each where measured, the routines and
benchmarks only one record has (what both have is compared), how many benchmarks the U test on
the processor time (which the suite's GB/s are computed from; the real time where a record was
timed by it, as on Windows) finds significant at P against
how many chance alone would, and per routine the median change of its benchmarks' time. A shared machine drifts
between two runs, moving every routine alike; so a routine differs only when more of its
benchmarks are significant than chance gives (a binomial test at P) and its median change lies
more than M (default 5%) from the machine's drift, the median change of the other routines'
benchmarks. The last line is the verdict.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402

COMPARE = "/usr/share/benchmark/compare.py"
# The context keys that make two records measure different things, and after them every
# library's version ("..._version") either record names.
CONTEXT = ["timed_by", "host_name", "cpu_model", "num_cpus", "mhz_per_cpu", "pinned_cpu", "compiler",
           "build_type", "build_flags", "hashbench_version"]

LISTED = 20  # significant differences printed; the table has them all


def drift_of(routine, routines):
    """The machine's drift as seen beside Routine: the median change of the other routines'
    benchmarks, or None when there is no other routine."""
    others = [c for name, r in routines.items() if name != routine for c in r["changes"]]
    return statistics.median(others) if others else None


def one_record_only(old, new):
    """Lines naming what only one of the records has: whole routines (a peer added, say), then
    benchmarks of routines both have (other sizes or cases)."""
    names = [{b.get("run_name", b["name"]) for b in r.get("benchmarks", [])} for r in (old, new)]
    routines = [{key[0] for key in map(suite_results.parse_name, n) if key} for n in names]
    lines = []
    for side, (mine, other) in (("A", (0, 1)), ("B", (1, 0))):
        alone = sorted(routines[mine] - routines[other])
        if alone:
            lines.append(f"Only in {side}: {len(alone)} routine{'s' if len(alone) > 1 else ''}, "
                         + ", ".join(alone) + ".")
    for side, (mine, other) in (("A", (0, 1)), ("B", (1, 0))):
        alone = sorted(n for n in names[mine] - names[other]
                       if (key := suite_results.parse_name(n)) is None or key[0] in routines[other])
        if alone:
            lines.append(f"Only in {side}, of routines both have: {len(alone)} benchmark"
                         f"{'s' if len(alone) > 1 else ''}, for example {alone[0]}.")
    return lines


def say(text):
    """Prints a line of prose wrapped at 120 characters, the console's width."""
    print(textwrap.fill(text, 120, break_on_hyphens=False, break_long_words=False))


def main():
    parser = suite_results.Arguments(description=__doc__.split("\n\n")[0])
    parser.add_argument("--alpha", type=suite_results.bounded(float, 0, 1, strict=True), default=0.05,
                        help="significance level of the U test")
    parser.add_argument("--margin", type=suite_results.bounded(float, 0), default=0.05,
                        help="how far from the drift a routine's median change must lie to differ")
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("table", help="where compare.py's whole table goes")
    args = parser.parse_args()
    if not os.path.exists(COMPARE):
        sys.exit(f"compare_runs: {COMPARE} is missing (Debian package libbenchmark-tools)")
    try:
        from scipy.stats import binomtest  # SciPy is compare.py's dependency too
    except ImportError:
        sys.exit("compare_runs: needs SciPy (Debian package python3-scipy, for /usr/bin/python3)")
    old, new = suite_results.read(args.old), suite_results.read(args.new)
    try:
        open(args.table, "w").close()
    except OSError as e:
        sys.exit(f"compare_runs: cannot write {args.table}: {e.strerror or e}")

    versions = sorted({key for r in (old, new) for key in r.get("context", {}) if key.endswith("_version")}
                      - set(CONTEXT))
    differences = [(key, old.get("context", {}).get(key), new.get("context", {}).get(key))
                   for key in CONTEXT + versions]
    differences = [(key, a, b) for key, a, b in differences if a != b]
    # Records made before they named their platform are taken to be of the same one.
    platforms = [r.get("context", {}).get("platform") for r in (old, new)]
    if all(platforms) and platforms[0] != platforms[1]:
        say(f"The platforms differ: {platforms[0]} -> {platforms[1]}; much of what differs below is the "
            "platform's, not the routines'.")
    if differences:
        print("The records' contexts differ:")
        for key, a, b in differences:
            print(f"  {key}: {a} -> {b}")
    else:
        c = old.get("context", {})
        say(f"The records' contexts agree: {c.get('cpu_model', '?')} on {c.get('host_name', '?')}, "
              f"pinned to {c.get('pinned_cpu', '?')}; {c.get('compiler', '?')} {c.get('build_flags', '')}; "
              f"the same library versions.")

    # A record timed by the real time (Windows) has figures of the real time only, and names
    # ending in /real_time: both records are then compared by the real time, under the names
    # without it.
    measure = "time" if any(suite_results.real_time(r.get("context", {})) for r in (old, new)) else "cpu"
    with tempfile.NamedTemporaryFile(suffix=".json") as dump, open(args.table, "w") as table, \
            tempfile.NamedTemporaryFile("w", suffix=".json") as a, tempfile.NamedTemporaryFile("w", suffix=".json") as b:
        for record, copy in ((old, a), (new, b)):
            for bench in record.get("benchmarks", []):
                for field in ("name", "run_name"):
                    if field in bench:
                        bench[field] = bench[field].replace(suite_results.REAL_TIME, "")
            json.dump(record, copy)
            copy.flush()
        # compare.py's U tests take a minute or two for a whole suite: a line every 10 s meanwhile.
        print(f"Running Google Benchmark's compare.py on {args.old} and {args.new}...", flush=True)
        with tempfile.TemporaryFile(mode="w+") as errors:
            run = subprocess.Popen([sys.executable, COMPARE, "--no-color", "-a", "--alpha", str(args.alpha),
                                    "-d", dump.name, "benchmarks", a.name, b.name],
                                   stdout=table, stderr=errors, text=True)
            started = time.monotonic()
            try:
                while True:
                    try:
                        run.wait(timeout=10)
                        break
                    except subprocess.TimeoutExpired:
                        print(f"  compare.py: still running after {time.monotonic() - started:.0f} s", flush=True)
            finally:
                # Interrupted (or unable to print), it goes too.
                if run.poll() is None:
                    run.kill()
                    run.wait()
            if run.returncode != 0:
                errors.seek(0)
                # Its last line says why (a traceback's is the exception).
                sys.exit(f"compare_runs: compare.py failed ({run.returncode}): "
                         f"{(errors.read().strip().splitlines() or [''])[-1]}")
        report = json.load(dump)

    # The time the suite's GB/s come from: the processor time, unless a record has only the real
    # time (which also counts the spells when the processor ran another program).
    medians = {d["name"].removesuffix("_median"): d["measurements"][0][measure]
               for d in report if d.get("aggregate_name") == "median"}
    tested = [d for d in report if d.get("utest")]
    significant = sorted(((d["name"], d["utest"][f"{measure}_pvalue"]) for d in tested
                          if d["utest"][f"{measure}_pvalue"] < args.alpha),
                         key=lambda entry: -abs(medians.get(entry[0], 0)))
    clocks = [r.get("context", {}).get("core_clock_ghz") for r in (old, new)]
    if any(clocks):
        print("The core's clock at the start: " + " -> ".join(suite_results.ghz(c) if c else "not measured"
                                                           for c in clocks) + ".")

    print(f"Google Benchmark's compare.py, whole table in {args.table}; what both records have is compared.")
    for line in one_record_only(old, new):
        say(line)
    if not tested:
        print("No benchmark has repetitions in both records, so none could be tested "
              "(run the suite with --benchmark_repetitions of 2 or more).")
        print("Verdict: none; nothing could be tested.")
        return
    reps = min(min(d["utest"]["nr_of_repetitions"], d["utest"]["nr_of_repetitions_other"]) for d in tested)
    say(f"{len(significant)} of {len(tested)} benchmarks differ significantly (two-sided "
        f"Mann-Whitney U test on the {'processor' if measure == 'cpu' else 'real'} time, p < {args.alpha}, "
        f"{reps} or more repetitions each"
        f"{'; 9 or more make the test reliable' if reps < 9 else ''}); chance alone gives about "
        f"{args.alpha * len(tested):.0f}.")

    routines = {}  # routine -> its benchmarks' counts and changes of the median
    for d in tested:
        key = suite_results.parse_name(d["name"])
        routine = routines.setdefault(key[0] if key else d["name"], {"significant": 0, "tested": 0, "changes": []})
        routine["significant"] += d["utest"][f"{measure}_pvalue"] < args.alpha
        routine["tested"] += 1
        if d["name"] in medians:
            routine["changes"].append(medians[d["name"]])
    differ = []
    for name, r in routines.items():
        r["median"] = statistics.median(r["changes"]) if r["changes"] else None
        r["drift"] = drift_of(name, routines)
        r["beyond_chance"] = binomtest(r["significant"], r["tested"], args.alpha,
                                       alternative="greater").pvalue < args.alpha
        r["differs"] = (r["beyond_chance"] and r["median"] is not None
                        and abs(r["median"] - (r["drift"] or 0.0)) > args.margin)
        if r["differs"]:
            differ.append(name)

    # compare.py's change of the time: + is slower.
    print("Changes are of the time per call from A to B: + is slower in B, - faster. A routine's is the")
    print("median over its benchmarks; its drift, that over the other routines' benchmarks. Routines in order")
    print("of how far their change lies from their drift, the farthest first.")
    name_width = max(len("routine"), *(len(name) for name in routines))
    print(f"  {'routine':<{name_width}} {'significant':>12} {'chance':>7} {'time (median)':>14} {'drift':>8}")
    percent = lambda value: "?" if value is None else f"{value * 100:+.1f}%"  # noqa: E731
    for name, r in sorted(routines.items(), key=lambda item: -abs((item[1]["median"] or 0) - (item[1]["drift"] or 0))):
        print(f"  {name:<{name_width}} {str(r['significant']) + ' of ' + str(r['tested']):>12} "
              f"{args.alpha * r['tested']:>7.0f} {percent(r['median']):>14} {percent(r['drift']):>8}"
              f"{'  differs' if r['differs'] else ''}")
    listed = [(name, p) for name, p in significant
              if (suite_results.parse_name(name) or (name,))[0] in differ][:LISTED]
    if listed:
        print(f"The benchmarks of those that differ, the largest change first (at most {LISTED}):")
        width = max(len("benchmark"), *(len(name) for name, _ in listed))
        print(f"  {'benchmark':<{width}} {'time':>12} {'p':>8}")
        for name, p in listed:
            print(f"  {name:<{width}} {percent(medians.get(name)):>12} {p:8.4f}")
    if len(routines) == 1:
        print("With one routine only, there is no other to tell the machine's drift by: its change is "
              "taken against none.")
    overall = statistics.median(c for r in routines.values() for c in r["changes"]) if medians else 0.0
    if differ:
        say("Verdict: " + ", ".join(f"{name} ({percent(routines[name]['median'])}, drift "
                                       f"{percent(routines[name]['drift'])})" for name in differ)
              + f" differ{'s' if len(differ) == 1 else ''} beyond the machine's drift.")
    else:
        say(f"Verdict: no routine differs beyond the machine's drift (all benchmarks: "
              f"{percent(overall)} at the median).")


if __name__ == "__main__":
    suite_results.run(main, "compare_runs")
