#!/usr/bin/env python3
"""Reads the suite's JSON (Google Benchmark's --benchmark_out) into figures by routine and case.

    suite_results.py BENCH_JSON...

checks that each file is a whole record of the suite (record_check.py): exit code 0 if so, else a
line saying why and exit code 1 (`make bench` keeps the previous record unless the new one passes).
"""

import argparse
import json
import math
import os
import selectors
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import record_check  # noqa: E402
import rows as row_table  # noqa: E402

REAL_TIME = "/real_time"  # the end of a name that Google Benchmark timed by the real time
real_time = record_check.timed_by_real_time
TO_NS = record_check.TO_NS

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
    """(routine, mode, content, offset, size): mode is 'throughput', 'latency' or 'stream' (each
    call over bytes from memory), content 'zeros' or 'random'."""

    def __new__(cls, routine, mode="throughput", content="zeros", offset=0, size=0):
        return super().__new__(cls, (routine, mode, content, offset, size))


def parse_name(run_name):
    key = record_check.parse_name(run_name)
    return None if key is None else Key(*key)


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

    def report_case_sizes(self):
        """The sizes of the report's cases, which a short record has (older records: every size)."""
        listed = self.context.get("report_case_sizes")
        return [int(s) for s in listed.split(",")] if listed else self.sizes()

    def missing(self, mode="throughput", content="zeros", offset=0):
        """The benchmarks of a case that a whole record has and this one lacks, as names: of the
        report's case, those of its sizes that a short record has too."""
        report = (mode, content, offset) == ("throughput", "zeros", 0)
        return [f"BM_{r['routine']}{'_latency' if mode == 'latency' else ''}"
                f"{'/random' if content == 'random' else ''}{f'/off{offset}' if offset else ''}/{size}"
                for r in self.rows for size in (self.report_case_sizes() if report else self.sizes())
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


# At most this much of a record is read (a record of every case is about 16 MB), within this time.
MOST_BYTES = 64 * 2 ** 20
READ_SECONDS = 60


class TookTooLong(Exception):
    pass


def _late(signum, frame):
    raise TookTooLong


def bounded_read(path):
    """The bytes of the file at Path, at most MOST_BYTES + 1 of them, read within READ_SECONDS (a
    FIFO that nobody writes, say); TookTooLong if not."""
    previous = signal.signal(signal.SIGALRM, _late)
    signal.alarm(READ_SECONDS)
    try:
        with open(path, "rb") as f:
            return f.read(MOST_BYTES + 1)
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)


def checked(text):
    """The record in Text, checked whole (record_check); NotARecord says why it is not one."""
    if len(text) > MOST_BYTES:
        raise record_check.NotARecord(f"more than {MOST_BYTES // 2 ** 20} MB, more than any record of the suite "
                                      "holds")
    try:
        document = json.loads(text)
    except (ValueError, RecursionError) as e:
        raise record_check.NotARecord(f"not JSON ({e})") from None
    record_check.check(document)
    return document


def parse(text, source):
    """The record in Text (from Source, a file or a program), checked whole; exits with a line
    saying why it is not a whole record of the suite."""
    try:
        return checked(text)
    except record_check.NotARecord as e:
        sys.exit(f"{source}: not a whole record of the suite: {e}")


def read(path):
    """The record at Path, checked as parse checks it."""
    try:
        text = bounded_read(path)
    except OSError as e:
        sys.exit(f"{path}: cannot read the suite's results: {e.strerror or e}")
    except TookTooLong:
        sys.exit(f"{path}: cannot read the suite's results: not read whole within {READ_SECONDS} s")
    return parse(text, path)


def run_program(command, seconds, name):
    """Runs Command with no input for at most Seconds, keeping at most MOST_BYTES of each of its
    outputs: (exit code, standard output, standard error). Exits with a line, the program
    killed, when it cannot be started, runs longer or writes more; an interrupt kills it too."""
    try:
        child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
    except OSError as e:
        sys.exit(f"{name}: cannot run {command[0]}: {e.strerror or e}")
    outputs = {child.stdout: [], child.stderr: []}
    sizes = dict.fromkeys(outputs, 0)
    deadline = time.monotonic() + seconds
    try:
        with selectors.DefaultSelector() as selector:
            for stream in outputs:
                selector.register(stream, selectors.EVENT_READ)
            while selector.get_map():
                left = deadline - time.monotonic()
                ready = selector.select(left) if left > 0 else []
                if not ready:
                    sys.exit(f"{name}: {command[0]} did not finish within {seconds:g} s; it was stopped")
                for key, _ in ready:
                    chunk = os.read(key.fd, 1 << 16)
                    if not chunk:
                        selector.unregister(key.fileobj)
                        continue
                    sizes[key.fileobj] += len(chunk)
                    if sizes[key.fileobj] > MOST_BYTES:
                        sys.exit(f"{name}: {command[0]} wrote more than {MOST_BYTES // 2 ** 20} MB; it was stopped")
                    outputs[key.fileobj].append(chunk)
            code = child.wait(max(deadline - time.monotonic(), 0.001))
    except subprocess.TimeoutExpired:
        sys.exit(f"{name}: {command[0]} did not finish within {seconds:g} s; it was stopped")
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
        child.stdout.close()
        child.stderr.close()
    return code, b"".join(outputs[child.stdout]), b"".join(outputs[child.stderr])


def load(path):
    return Results(read(path))


def run(main, name):
    """Runs a script's Main: an output that cannot be written (a full disk, a pipe closed early) is
    one line and exit code 1, an interrupt (Ctrl+C) one line and 130, never a traceback."""
    try:
        main()
        sys.stdout.flush()
    except KeyboardInterrupt:
        # Whatever was under way, one line, and what was printed before it kept; 130 as a shell
        # gives a program ended by Ctrl+C.
        try:
            sys.stdout.flush()
        except OSError:
            os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        print(f"{name}: interrupted", file=sys.stderr)
        sys.exit(130)
    except OSError as e:
        # Python would flush standard output again at exit, and fail again.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(f"{name}: cannot write {e.filename or 'its output'}: {e.strerror or e}")


def main():
    if len(sys.argv) < 2:
        print("usage: suite_results.py BENCH_JSON...", file=sys.stderr)
        sys.exit(2)
    for name in sys.argv[1:]:
        read(name)


if __name__ == "__main__":
    run(main, "suite_results")
