#!/usr/bin/env python3
"""Compares two suite records with Google Benchmark's own tool and judges what differs:

    compare_runs.py [--alpha P] [--margin M] OLD_JSON NEW_JSON TABLE

Google's compare.py (Debian's libbenchmark-tools) does the comparison: for every benchmark the
change of each repetition's time and of the aggregates, and a two-sided Mann-Whitney U test over
the repetitions of both records. Its whole table goes to TABLE. This prints first how the records
were made differently (or that they were made alike): on another machine, pinned to another
processor, with other settings of the timing or at a load far apart, no routine is judged and the
verdict is "none", with why; other builds, cases or counts of repetitions are judged, over what both
records ran, and named. Then the core's clock of each where measured, the routines and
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
import re
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402

COMPARE = "/usr/share/benchmark/compare.py"
# What two records were made under, by what a difference in it does to the verdict. The machine's
# and the processor's: another machine, or another processor of this one (its own neighbours, its
# own spells of the host), moves routines unalike by more than the margin, which no drift measured
# inside one record can tell from a change of the code, so no routine is judged. The build's
# (these, and every library's version, "..._version"): what a comparison of builds is for, so the
# routines are judged between the builds and the line says so.
MACHINE = ["platform", "timed_by", "host_name", "cpu_model", "vector_width", "num_cpus"]
# Shown where it differs, and judged: Google Benchmark reads it at one instant, which a processor
# that scales its clock moves from run to run on one machine.
NOTED = ["mhz_per_cpu"]
PROCESSOR = ["pinned_cpu"]
BUILD = ["compiler", "build_type", "build_flags", "hashbench_version"]
# The suite's arguments that change neither what is timed nor how (where the record goes, the
# console, the verdicts' rounds, which have figures of their own), and those that choose the cases. Any other
# (the minimum time, the interleaving) times the benchmarks otherwise: no routine is judged. The
# count of repetitions only makes the U test weaker or stronger.
UNTIMED = ("--benchmark_out=", "--benchmark_out_format=", "--progress", "--benchmark_display_aggregates_only",
           "--benchmark_format=", "--benchmark_color", "--benchmark_counters_tabular", "--verdict_")
REPETITIONS = "--benchmark_repetitions="
# The filter --report_cases becomes in the suite's arguments: every routine, independent calls over
# zero bytes at an aligned start.
REPORT_CASES = re.compile(r"\^BM_\([^()]*\)/\[0-9\]\+\(/real_time\)\?\$")
# Loads (the 1-minute average) further apart than this share of the processors: one record was made
# on a machine far busier than the other, which slows routines unalike (the throughput-bound ones
# more), so no routine is judged.
LOAD_APART = 0.25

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


def arguments(record):
    """The words of a record's suite_arguments that time the benchmarks, the cases they choose, and
    the count of repetitions; None for each where the record names no arguments."""
    text = record.get("context", {}).get("suite_arguments")
    if text is None:
        return None, None, None
    words = [] if text == "none" else text.split()
    timing = sorted(w for w in words if not w.startswith(UNTIMED) and not w.startswith(REPETITIONS)
                    and w != "--report_cases" and not w.startswith("--benchmark_filter="))
    filters = [w.split("=", 1)[1] for w in words if w.startswith("--benchmark_filter=")]
    report = "--report_cases" in words or (filters and REPORT_CASES.fullmatch(filters[-1]))
    cases = ("the report's cases (make bench)" if report else
             f"the benchmarks of /{filters[-1]}/" if filters else "every case (BENCH=full)")
    repetitions = next((w.split("=", 1)[1] for w in reversed(words) if w.startswith(REPETITIONS)), "1")
    return " ".join(timing) or "none", cases, repetitions


def load(record):
    """A record's 1-minute load average, or None."""
    value = record.get("context", {}).get("load_avg")
    return value[0] if isinstance(value, list) and value and isinstance(value[0], (int, float)) else None


def conditions(old, new):
    """How the records were made differently, as lines "what: A -> B": those for which no routine is
    judged (machine, processor, settings of the timing, load), and those that leave the routines
    judged (the build, the cases, the count of repetitions). A key only one record names is shown,
    and judged as if alike: an older record may not have it."""
    contexts = [r.get("context", {}) for r in (old, new)]
    versions = sorted({key for c in contexts for key in c if key.endswith("_version")} - set(BUILD))

    def lines(keys):
        return [f"{key}: {a if a is not None else 'not recorded'} -> {b if b is not None else 'not recorded'}"
                for key, a, b in ((key, contexts[0].get(key), contexts[1].get(key)) for key in keys) if a != b]

    apart, judged = lines(MACHINE + PROCESSOR), lines(BUILD + versions + NOTED)
    (timing_a, cases_a, reps_a), (timing_b, cases_b, reps_b) = arguments(old), arguments(new)
    if None not in (timing_a, timing_b) and timing_a != timing_b:
        apart.append(f"the suite's settings: {timing_a} -> {timing_b}")
    if cases_a is not None and cases_b is not None and cases_a != cases_b:
        judged.append(f"cases: {cases_a} -> {cases_b}; what both ran is compared")
    if reps_a is not None and reps_b is not None and reps_a != reps_b:
        judged.append(f"repetitions: {reps_a} -> {reps_b}")
    loads = [load(r) for r in (old, new)]
    if None not in loads and loads_apart(old, new):
        apart.append(f"load (1-minute average): {loads[0]:.1f} -> {loads[1]:.1f} of {contexts[0].get('num_cpus')} "
                     "processors")
    return apart, judged


def loads_apart(old, new):
    loads = [load(r) for r in (old, new)]
    cpus = old.get("context", {}).get("num_cpus")
    return (None not in loads and isinstance(cpus, int) and cpus > 0
            and abs(loads[0] - loads[1]) > max(1.0, LOAD_APART * cpus))


def refusals(old, new):
    """What the records differ in that leaves no routine judged, in a few words each."""
    contexts = [r.get("context", {}) for r in (old, new)]

    def differs(keys):
        return any(None not in (contexts[0].get(k), contexts[1].get(k)) and contexts[0].get(k) != contexts[1].get(k)
                   for k in keys)

    words = []
    if differs(MACHINE):
        words.append("another machine")
    if differs(PROCESSOR):
        words.append(f"pinned {contexts[0]['pinned_cpu']} -> {contexts[1]['pinned_cpu']}")
    timing = [arguments(r)[0] for r in (old, new)]
    if None not in timing and timing[0] != timing[1]:
        words.append("other settings of the timing")
    if loads_apart(old, new):
        words.append("another load")
    return words


def refused(old, new):
    """Why no routine is judged, a clause each; none when the records were made alike enough."""
    clauses = {
        "another machine": "the records come from different machines, whose routines differ unalike",
        "other settings of the timing": "the suite timed its benchmarks with other settings",
        "another load": "the machine's load differed by more than a quarter of its processors, which slows "
                        "routines unalike",
    }
    return [clauses.get(word, f"the records were pinned to different processors ({word[7:]}), and two processors "
                              "of a shared machine differ by more than the margin, unalike from routine to routine, "
                              "which no drift within one record shows")
            for word in refusals(old, new)]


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

    # Records made before they named their platform are taken to be of the same one.
    platforms = [r.get("context", {}).get("platform") for r in (old, new)]
    if all(platforms) and platforms[0] != platforms[1]:
        say(f"The platforms differ: {platforms[0]} -> {platforms[1]}; much of what differs below is the "
            "platform's, not the routines'.")
    apart, judged = conditions(old, new)
    if apart or judged:
        print("The records were not made alike (A -> B):")
        for line in apart + judged:
            print(textwrap.fill(line, 120, initial_indent="  ", subsequent_indent="    ", break_on_hyphens=False,
                                break_long_words=False))
    else:
        c = old.get("context", {})
        say(f"The records were made alike: {c.get('cpu_model', '?')} on {c.get('host_name', '?')}, "
            f"pinned to {c.get('pinned_cpu', '?')}; {c.get('compiler', '?')} {c.get('build_flags', '')}; "
            f"the same library versions, cases and settings.")
    reasons = refused(old, new)
    if reasons:
        say("So no routine is judged: " + "; ".join(reasons) + ". The changes below are the records', not the "
            "routines'.")
    elif judged:
        builds = [line.split(":")[0] for line in judged if line.split(":")[0] not in ["cases", "repetitions"] + NOTED]
        if builds:
            say(f"The builds differ ({', '.join(builds)}): a routine that differs below differs between these builds; "
                "a change common to every routine counts as the machine's drift.")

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
    reasons = refused(old, new)
    differ = []
    for name, r in routines.items():
        r["median"] = statistics.median(r["changes"]) if r["changes"] else None
        r["drift"] = drift_of(name, routines)
        r["beyond_chance"] = binomtest(r["significant"], r["tested"], args.alpha,
                                       alternative="greater").pvalue < args.alpha
        r["differs"] = (r["beyond_chance"] and r["median"] is not None
                        and abs(r["median"] - (r["drift"] or 0.0)) > args.margin)
        r["differs"] = r["differs"] and not reasons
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
    if reasons:
        say(f"Verdict: none; the records were not made alike ({', '.join(refusals(old, new))}): make both on one "
            f"machine, pinned to one processor (BENCH_CPU=N), with the same settings, at a like load.")
    elif differ:
        say("Verdict: " + ", ".join(f"{name} ({percent(routines[name]['median'])}, drift "
                                       f"{percent(routines[name]['drift'])})" for name in differ)
              + f" differ{'s' if len(differ) == 1 else ''} beyond the machine's drift.")
    else:
        say(f"Verdict: no routine differs beyond the machine's drift (all benchmarks: "
              f"{percent(overall)} at the median).")


if __name__ == "__main__":
    suite_results.run(main, "compare_runs")
