"""Reads the suite's JSON (Google Benchmark's --benchmark_out) into figures by routine and case.

    suite_results.py BENCH_JSON...

checks that each file is a whole record of the suite: exit code 0 if so, else a line saying why
and exit code 1 (`make bench` keeps the previous record unless the new one passes).
"""

import argparse
import json
import math
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rows as row_table  # noqa: E402

# BM_<routine>[_latency][/random][/off<N>]/<size>, as the suite names its benchmarks; Google
# Benchmark adds /real_time where they are timed by the real time (on Windows).
NAME = re.compile(r"^BM_(?P<routine>\w+?)(?P<latency>_latency)?(?P<random>/random)?"
                  r"(?:/off(?P<offset>\d+))?/(?P<size>\d+)(?:/real_time)?$")
REAL_TIME = "/real_time"


def real_time(context):
    """Whether a record was timed by the real time, which its figures then come from, instead of
    the processor time."""
    return context.get("timed_by", "").startswith("real time")

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# The suite's user counters, where it measured the core's clock, and their names here.
COUNTERS = {"cycles_per_byte": "cpb", "core_ghz": "ghz"}

# Google Benchmark's bytes_per_second over 10^9, the one unit of the summary, the chart and the
# README.
GB = 1e9
UNIT = "GB/s, 1 GB = 10^9 bytes"


def title(row):
    """A row's name for people, each name once: the report's label, with the suite's routine
    after it where that differs ("assembler (CRC32Calc)"); a peer's routine alone."""
    label, routine = row["label"], row["routine"]
    if label is None or label == routine:
        return routine
    return f"{label} ({routine})"


def ghz(text):
    """The context's core_clock_ghz for people: "3.05 GHz" (the text itself if not a number)."""
    try:
        return f"{float(text):.2f} GHz"
    except ValueError:
        return text


def family(row):
    """What a row computes: "CRC-32", "CRC-32C", "32-bit hashes", "64-bit hashes", or None for
    the read limit, the ceiling of every family. Records made before rows named their family
    have it derived: the report's first two groups are CRC-32s but for crc32cfast, the hashes go
    by their width."""
    if "family" in row:
        return row["family"]
    if row["group"] is not None and row["group"] <= 2:
        return "CRC-32C" if row["routine"] == "crc32cfast" else "CRC-32"
    return f"{row['bits']}-bit hashes"


def families(rows):
    """The families of Rows in the order they first appear, without the read limit's None."""
    seen = []
    for row in rows:
        if family(row) is not None and family(row) not in seen:
            seen.append(family(row))
    return seen


def read_limit(rows):
    """The row of the read limit, or None in a record without it."""
    return next((r for r in rows if family(r) is None), None)


class Key(tuple):
    """(routine, mode, content, offset, size): mode is 'throughput' or 'latency', content
    'zeros' or 'random'."""

    def __new__(cls, routine, mode="throughput", content="zeros", offset=0, size=0):
        return super().__new__(cls, (routine, mode, content, offset, size))


def parse_name(run_name):
    m = NAME.match(run_name)
    if not m:
        return None
    return Key(m["routine"], "latency" if m["latency"] else "throughput",
               "random" if m["random"] else "zeros", int(m["offset"] or 0), int(m["size"]))


class Results:
    """Figures by Key: "ns", the median time per call; "gbps", the median GB/s; "cv", the
    coefficient of variation of the time that the GB/s are computed from (the processor time,
    which unlike the real time leaves out the spells when the processor ran another program; the
    real time in a record timed by it); where the JSON
    has the repetitions themselves, "best", the fastest repetition's time per call, and "q1" and
    "q3", the quartiles of the repetitions' GB/s (the middle half of them lie between). Where the
    suite measured the core's clock, "cpb", the median cycles per byte, and "ghz", the median
    clock; without that measurement they are absent, never made up from another clock. Without
    a median aggregate (a single run), the medians are those of the runs present."""

    def __init__(self, document):
        self.context = document.get("context", {})
        # The rows the record was measured with; runs in random order are shown in their order.
        self.rows = row_table.from_context(self.context) or []
        # The verdicts' side-by-side rounds (verdicts.py), or None in a record without them.
        self.rounds = json.loads(self.context["verdict_rounds"]) if "verdict_rounds" in self.context else None
        # The verdicts as the suite judged them from its rounds, or None in a record made before.
        self.verdicts = document.get("verdicts")
        self.errors = []    # (name, message)
        self.repetitions = max((b.get("repetitions", 1) for b in document.get("benchmarks", [])), default=0)
        self.figures = {}
        runs = {}           # Key -> [(ns, gbps)] of the repetitions
        counted = {}        # Key -> {counter: [values of the repetitions]}
        for b in document.get("benchmarks", []):
            if b.get("error_occurred"):
                self.errors.append((b["name"], b.get("error_message", "")))
                continue
            key = parse_name(b.get("run_name", b["name"]))
            if key is None:
                continue
            ns = b["real_time"] * TO_NS[b.get("time_unit", "ns")]
            gbps = b.get("bytes_per_second", 0.0) / GB
            entry = self.figures.setdefault(key, {})
            if b.get("run_type") == "iteration":
                runs.setdefault(key, []).append((ns, gbps))
                for counter, name in COUNTERS.items():
                    if counter in b:
                        counted.setdefault(key, {}).setdefault(name, []).append(b[counter])
            elif b.get("aggregate_name") == "median":
                entry["ns"], entry["gbps"] = ns, gbps
                entry.update({name: b[counter] for counter, name in COUNTERS.items() if counter in b})
            elif b.get("aggregate_name") == "cv":
                entry["cv"] = b["real_time"] if real_time(self.context) else b.get("cpu_time", b["real_time"])
        for key, samples in runs.items():
            entry = self.figures[key]
            entry["best"] = min(ns for ns, _ in samples)
            if len(samples) >= 2:
                entry["q1"], _, entry["q3"] = statistics.quantiles([gbps for _, gbps in samples], n=4)
            if "ns" not in entry:
                entry["ns"] = statistics.median(ns for ns, _ in samples)
                entry["gbps"] = statistics.median(gbps for _, gbps in samples)
                for name, values in counted.get(key, {}).items():
                    entry[name] = statistics.median(values)
        self.figures = {k: v for k, v in self.figures.items() if "ns" in v}

    def routines(self):
        """Those with figures, in the order of the record's rows; any others after them."""
        present = {key[0] for key in self.figures}
        ordered = [r["routine"] for r in self.rows]
        return [r for r in ordered if r in present] + sorted(present - set(ordered))

    def sizes(self):
        """Every size the suite measures, as the record says (older records: those present)."""
        listed = self.context.get("hashbench_sizes")
        return [int(s) for s in listed.split(",")] if listed else sorted({k[4] for k in self.figures})

    def missing(self, mode="throughput", content="zeros", offset=0):
        """The benchmarks of a case that a whole record has and this one lacks, as names."""
        return [f"BM_{r['routine']}{'_latency' if mode == 'latency' else ''}"
                f"{'/random' if content == 'random' else ''}{f'/off{offset}' if offset else ''}/{size}"
                for r in self.rows for size in self.sizes()
                if Key(r["routine"], mode, content, offset, size) not in self.figures]

    def series(self, routine, mode="throughput", content="zeros", offset=0):
        """[(size, figure)] in ascending size."""
        return sorted((k[4], v) for k, v in self.figures.items() if k[:4] == (routine, mode, content, offset))


class Arguments(argparse.ArgumentParser):
    """The scripts' command lines: a bad one is one line, with argparse's exit code 2."""

    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (--help shows the usage)\n")


def bounded(kind, low, high=math.inf, strict=False):
    """An argument's type: a Kind (int or float) from Low to High, both left out when Strict."""
    def convert(text):
        try:
            value = kind(text)
        except ValueError:
            value = math.nan
        inside = low < value < high if strict else low <= value <= high
        if not (inside and math.isfinite(value)):
            words = "whole number" if kind is int else "number"
            limits = (f"above {low} and below {high}" if strict else
                      f"of {low} or more" if high == math.inf else f"from {low} to {high}")
            raise argparse.ArgumentTypeError(f"{text!r} is not a {words} {limits}")
        return value
    return convert


class NotARecord(ValueError):
    """Why a JSON document is not a whole record of the suite."""


NUMBER, NULL = (int, float), type(None)
# The type of each field of a benchmark, where it has the field, as Google Benchmark writes it.
FIELDS = {"name": str, "run_name": str, "run_type": str, "aggregate_name": str, "aggregate_unit": str,
          "time_unit": str, "error_occurred": bool, "error_message": str, "repetitions": int,
          "iterations": int, "real_time": NUMBER, "cpu_time": NUMBER, "bytes_per_second": NUMBER,
          "cycles_per_byte": NUMBER, "core_ghz": NUMBER}
# What every benchmark that did not fail has.
MEASURED = ("real_time", "cpu_time", "time_unit")
ROWS = row_table.CONTEXT_KEY
# The context's entries that the scripts read as text.
CONTEXT_TEXT = ("date", "platform", "cpu_model", "vector_width", "pinned_cpu", "compiler", "build_flags",
                "hashbench_version", "core_clock_ghz", "core_clock", "peers_left_out", "timed_by",
                "suite_arguments", "hashbench_sizes", ROWS)
# The type of each fact of a row that the scripts read ("family" only in rows that name it), and
# the kinds of row.
ROW_FIELDS = {"routine": str, "label": (str, NULL), "group": (int, NULL), "bits": int, "kind": str,
              "family": (str, NULL)}
KINDS = ("ours", "library", "peer", "reference")
WANTED = {str: "a string", int: "a whole number", NUMBER: "a number", bool: "true or false",
          (str, NULL): "a string or null", (int, NULL): "a whole number or null"}


def a(value):
    """A JSON value's type in words: "a string", "a list"."""
    return {NULL: "null", bool: "true or false", int: "a number", float: "a number", str: "a string",
            list: "a list", dict: "an object"}[type(value)]


def fits(value, wanted):
    """Whether Value is of the type Wanted; true and false are no numbers."""
    return isinstance(value, wanted) and (wanted is bool or not isinstance(value, bool))


def check_rows(text):
    try:
        rows = json.loads(text)
    except ValueError as e:
        raise NotARecord(f"its rows ({ROWS}) are not JSON: {e}") from None
    if not isinstance(rows, list) or not all(isinstance(r, dict) for r in rows):
        raise NotARecord(f"its rows ({ROWS}) are not a list of objects")
    for r in rows:
        for field, wanted in ROW_FIELDS.items():
            if not fits(r.get(field), wanted) and (field != "family" or field in r):
                raise NotARecord(f"its row {r.get('routine')!r} has {field} {a(r.get(field))}, not {WANTED[wanted]}")
        if r["kind"] not in KINDS:
            raise NotARecord(f"its row {r['routine']!r} is of an unknown kind {r['kind']!r}")


def check(document):
    """Raises NotARecord unless Document is a whole record of the suite: an object with a context
    and a list of benchmarks, each field of the type Google Benchmark writes, every figure above
    zero, and at least one benchmark of the suite."""
    if not isinstance(document, dict):
        raise NotARecord(f"{a(document)}, not an object")
    context, benchmarks = document.get("context"), document.get("benchmarks")
    if not isinstance(context, dict) or not isinstance(benchmarks, list):
        raise NotARecord('it lacks Google Benchmark\'s "context" object or "benchmarks" list')
    for key in CONTEXT_TEXT:
        if key in context and not isinstance(context[key], str):
            raise NotARecord(f"its context's {key} is {a(context[key])}, not a string")
    sizes = context.get("hashbench_sizes")
    if sizes and not all(part.isdigit() and int(part) > 0 for part in sizes.split(",")):
        raise NotARecord(f"its context's hashbench_sizes {sizes!r} are not sizes")
    if context.get(ROWS):
        check_rows(context[ROWS])
    verdicts = document.get("verdicts")
    if verdicts is not None and not (isinstance(verdicts, dict) and isinstance(verdicts.get("lines"), list)
                                     and all(isinstance(line, str) for line in verdicts["lines"])
                                     and fits(verdicts.get("ceiling_beaten"), bool)):
        raise NotARecord("its verdicts are not an object with their lines and ceiling_beaten")
    ours = 0
    for number, b in enumerate(benchmarks, 1):
        if not isinstance(b, dict) or not isinstance(b.get("name"), str):
            raise NotARecord(f"its benchmark {number} is not an object with a name")
        for field, wanted in FIELDS.items():
            if field in b and not fits(b[field], wanted):
                raise NotARecord(f"{b['name']}: {field} is {a(b[field])}, not {WANTED[wanted]}")
        key = parse_name(b.get("run_name", b["name"]))
        ours += key is not None
        if b.get("error_occurred"):
            continue
        missing = [field for field in MEASURED if field not in b]
        if missing:
            raise NotARecord(f"{b['name']}: no {', '.join(missing)}")
        if b["time_unit"] not in TO_NS:
            raise NotARecord(f"{b['name']}: time_unit {b['time_unit']!r} is not one of {', '.join(TO_NS)}")
        # The figures that the scripts divide by: those of each repetition and the median.
        if key is not None and (b.get("run_type") == "iteration" or b.get("aggregate_name") == "median") \
                and not (b["real_time"] > 0 and b.get("bytes_per_second", 0) > 0):
            raise NotARecord(f"{b['name']}: its real_time and bytes_per_second must be above 0")
    if ours == 0:
        raise NotARecord(f"0 benchmarks of the suite (BM_<routine>/<size>) among its {len(benchmarks)}")


def parse(text, source):
    """The record in Text (from Source, a file or a program), checked; exits with a line saying why
    it is not a whole record of the suite."""
    try:
        document = json.loads(text)
        check(document)
        return document
    except NotARecord as e:
        sys.exit(f"{source}: not a whole record of the suite: {e}")
    except (ValueError, RecursionError) as e:
        sys.exit(f"{source}: not a whole record of the suite: not JSON ({e})")


def read(path):
    """The record at Path, checked as parse checks it."""
    try:
        with open(path, "rb") as f:
            text = f.read()
    except OSError as e:
        sys.exit(f"{path}: cannot read the suite's results: {e.strerror or e}")
    return parse(text, path)


def load(path):
    return Results(read(path))


def run(main, name):
    """Runs a script's Main: an output that cannot be written (a full disk, a pipe closed early) is
    one line and exit code 1, not a traceback."""
    try:
        main()
        sys.stdout.flush()
    except OSError as e:
        # Python would flush standard output again at exit, and fail again.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(f"{name}: cannot write {e.filename or 'its output'}: {e.strerror or e}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: suite_results.py BENCH_JSON...", file=sys.stderr)
        sys.exit(2)
    for name in sys.argv[1:]:
        read(name)
