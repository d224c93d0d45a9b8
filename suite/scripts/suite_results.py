"""Reads the suite's JSON (Google Benchmark's --benchmark_out) into figures by routine and case."""

import json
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


def load(path):
    try:
        with open(path) as f:
            return Results(json.load(f))
    except (OSError, ValueError) as e:
        sys.exit(f"{path}: cannot read the suite's results: {e}")
