#!/usr/bin/env python3
"""The suite's records and the scripts that read them: a record says what it was measured on
(pinned or not), the console shows the suite's progress and a table in GB of 10^9 bytes, the
summary ranks routines and ties those within each other's spread, the summary and the chart take
a partial record only as such, and the comparison finds a routine that became slower and nothing
where nothing changed or every routine drifted alike. On records made here, with the figures
the test chooses: the verdict of each family and range of sizes (ties, cycles per byte, the
share of the read limit), a record without the clock's counters, one made before rows named
their family, the chart's families under the read limit with their legends off the data, and
the comparison of records with different routines. Bad input, to the suite and to each script,
is one line on standard error and a non-zero exit, never a traceback or a record half written.

    bench_tools_test.py HASHBENCH_BENCHMARKS
"""

import copy
import hashlib
import json
import math
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "suite", "scripts"))
import chart  # noqa: E402
import suite_results  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BENCHMARKS = os.path.join(HERE, "..", "suite", "scripts")
SUITE = None  # the executable, from the command line
FILTER = "^BM_pascal/(1|64)$"
REPETITIONS = 5  # the fewest with which the U test can reach p < 0.05


def script(name, *arguments, **options):
    run = subprocess.run([sys.executable, os.path.join(BENCHMARKS, name), *arguments],
                         capture_output=True, text=True, **options)
    return run.returncode, run.stdout + run.stderr


def small_files():
    """In the child: files of at most 4 KB, a write beyond that an error (EFBIG) rather than a
    signal, as a full disk would be."""
    resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)


def slow(benchmark, factor):
    """Benchmark's entry made Factor times slower, its rate and cycles per byte with its times (a
    coefficient of variation stays)."""
    if benchmark.get("aggregate_unit", "time") == "time":
        for field in ("real_time", "cpu_time", "cycles_per_byte"):
            if field in benchmark:
                benchmark[field] *= factor
        if "bytes_per_second" in benchmark:
            benchmark["bytes_per_second"] /= factor


class WithFiles(unittest.TestCase):
    """A test class with a directory of its own for the records it writes."""

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def write(self, name, document):
        path = os.path.join(self.directory.name, name)
        with open(path, "w") as f:
            json.dump(document, f)
        return path


class Records(WithFiles):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.records = {}
        cls.consoles = {}  # the runs' standard output and error
        cpus = sorted(os.sched_getaffinity(0))
        for pinned in ([None, cpus[-1]] if len(cpus) > 1 else [cpus[-1]]):
            path = os.path.join(cls.directory.name, f"pinned-{pinned}.json")
            cls.consoles[pinned] = subprocess.run(([] if pinned is None else ["taskset", "-c", str(pinned)])
                                         + [SUITE, "--progress", f"--benchmark_filter={FILTER}",
                                            "--benchmark_min_time=0.001", f"--benchmark_repetitions={REPETITIONS}",
                                            f"--benchmark_out={path}"],
                                         check=True, capture_output=True, text=True)
            with open(path) as f:
                cls.records[pinned] = (path, json.load(f))


    def test_context_says_what_was_measured(self):
        for pinned, (_, record) in self.records.items():
            with self.subTest(pinned=pinned):
                context = record["context"]
                for key in ("cpu_model", "compiler", "build_type", "build_flags", "hashbench_version",
                            "zlib_version", "libdeflate_version", "isal_version", "abseil_version"):
                    self.assertRegex(context.get(key, ""), r"\S", key)
                for library in ("zlib", "libdeflate", "isal", "abseil"):
                    self.assertRegex(context[f"{library}_version"], r"^\d+\.\d+.* \(/\S+\)$")
                self.assertEqual(context["pinned_cpu"], "none" if pinned is None else str(pinned))
                self.assertIn(FILTER, context["suite_arguments"])
                self.assertIn("51200", context["hashbench_sizes"].split(","))

    def test_console_shows_progress_and_a_table_in_gb_of_10_9(self):
        # FILTER selects two benchmarks, each run REPETITIONS times.
        pinned, console = next(iter(self.consoles.items()))
        progress = console.stderr
        self.assertIn(f"suite: 2 benchmarks, {REPETITIONS} repetitions each, in {2 * REPETITIONS} runs",
                      progress)
        self.assertRegex(progress, rf"suite: all {2 * REPETITIONS} runs done in \d+ s\n$")
        self.assertNotIn("hashbench_rows", progress)  # the rows' description is not for the console
        record = next(b for b in self.records[pinned][1]["benchmarks"]
                      if b["name"] == "BM_pascal/64_median")
        shown = re.search(r"^BM_pascal/64_median .* bytes_per_second=([\d.]+)([kMG]?)/s( |$)",
                          console.stdout, re.M)
        self.assertIsNotNone(shown, console.stdout)
        value = float(shown[1]) * 1000 ** " kMG".index(shown[2] or " ")
        self.assertAlmostEqual(value / record["bytes_per_second"], 1, delta=1e-4)

    def test_summary_ranks_and_ties(self):
        # Four CRC routines from one real series: an exact copy of pascal's figures ties with it,
        # three times faster and three times slower rank apart.
        path, record = next(iter(self.records.values()))
        document = copy.deepcopy(record)
        for routine, factor in (("CRC32Calc", 1), ("zlib_crc32", 1 / 3), ("libdeflate_crc32", 3)):
            for b in record["benchmarks"]:
                b = copy.deepcopy(b)
                for key in ("name", "run_name"):
                    b[key] = b[key].replace("BM_pascal", f"BM_{routine}")
                slow(b, factor)
                document["benchmarks"].append(b)
        code, output = script("summary.py", self.write("ranks.json", document))
        self.assertEqual(code, 0, output)
        self.assertIn("CRC-32, ranked at 64 B", output)
        ranked = re.findall(r"^  (\d+=?) +(\S+)", output, re.M)
        self.assertEqual(ranked, [("1", "zlib1.dll"), ("2=", "pascal"), ("2=", "assembler"), ("4", "libzlib1.dll")],
                         output)

    def test_partial_record_is_drawn_and_summarised_only_as_such(self):
        path, _ = next(iter(self.records.values()))
        png = os.path.join(self.directory.name, "chart.png")
        code, output = script("chart.py", path, png)
        self.assertNotEqual(code, 0, output)
        self.assertIn("only part of the suite", output)
        self.assertIn("PARTIAL=1", output)
        self.assertFalse(os.path.exists(png))
        code, output = script("chart.py", "--partial", path, png)
        self.assertEqual(code, 0, output)
        self.assertGreater(os.path.getsize(png), 10000)
        code, output = script("summary.py", path)
        self.assertEqual(code, 0, output)
        self.assertRegex(output, r"\n  1 +pascal ")
        self.assertNotIn("pascal (pascal)", output)
        self.assertIn("Part of the suite only", output)

    def test_comparison_judges_against_chance_and_drift(self):
        # Two routines from one real record: pascal and a copy of it with a long name.
        path, record = next(iter(self.records.values()))
        base = copy.deepcopy(record)
        for b in record["benchmarks"]:
            b = copy.deepcopy(b)
            for key in ("name", "run_name"):
                b[key] = b[key].replace("BM_pascal", "BM_pascal_under_a_name_of_32_chars")
            base["benchmarks"].append(b)

        def slower(factor, routines):
            document = copy.deepcopy(base)
            for b in document["benchmarks"]:
                if b["run_name"].split("/")[0] in routines:
                    slow(b, factor)
            return document

        a = self.write("base.json", base)
        table = os.path.join(self.directory.name, "compare.txt")
        for what, other, counted, verdict in (
                ("the same record", base, "0 of 4 benchmarks differ",
                 "Verdict: no routine differs beyond the machine's drift"),
                ("one routine slowed", slower(3, {"BM_pascal"}), "2 of 4 benchmarks differ",
                 "Verdict: pascal (+200.0%, drift +0.0%) differs beyond the machine's drift."),
                ("every routine slowed alike", slower(3, {"BM_pascal", "BM_pascal_under_a_name_of_32_chars"}),
                 "4 of 4 benchmarks differ", "Verdict: no routine differs beyond the machine's drift")):
            with self.subTest(what):
                code, output = script("compare_runs.py", a, self.write("b.json", other), table)
                self.assertEqual(code, 0, output)
                self.assertIn(counted, output)
                self.assertIn("chance alone gives about 0", output)
                self.assertIn("The records were made alike", output)
                self.assertEqual([line for line in output.splitlines() if len(line) > 120], [], output)
                self.assertEqual(output.strip().splitlines()[-1][:len(verdict)], verdict, output)
                with open(table) as f:
                    self.assertIn("BM_pascal/64", f.read())
                # The routines' table stays aligned for a long name, and says its order.
                self.assertIn("Routines in order\nof how far their change lies from their drift", output)
                lines = output.splitlines()
                header = next(line for line in lines if line.startswith("  routine "))
                rows = [line for line in lines if re.match(r"  pascal", line)]
                self.assertEqual(len(rows), 2, output)
                for line in rows:
                    self.assertEqual(re.search(r"\d+ of \d+", line).end(), header.index("significant") + 11, output)

    def test_comparison_names_what_differs_in_the_contexts(self):
        path, record = next(iter(self.records.values()))
        other = copy.deepcopy(record)
        other["context"]["compiler"] = "Clang 14.0.6"
        code, output = script("compare_runs.py", path, self.write("clang.json", other),
                              os.path.join(self.directory.name, "compare.txt"))
        self.assertEqual(code, 0, output)
        self.assertIn(f"compiler: {record['context']['compiler']} -> Clang 14.0.6", output)
        self.assertNotIn("made alike:", output)


SIZES = [1, 4, 16, 64, 256, 1024, 4096, 16384, 51200, 65536]
OLD_SIZES = sorted([2 ** k for k in range(17)] + [51200])  # before sizes went in steps of four
GHZ = 3.0


def row(routine, kind, family, bits=32, label=None, group=None):
    return {"routine": routine, "label": label, "group": group, "family": family, "bits": bits,
            "kind": kind, "reference": "", "about": ""}


# (row, {sizes: (median GB/s, spread)}): the three repetitions at each size lie at the median and
# that fraction of it either side, so their quartiles are the outer two. The verdicts' ranges of
# sizes (1 to 64 B, 256 B to 4 KB, 16 to 64 KB) lie each within one of these.
SMALL, MEDIUM, LARGE = (1, 64), (65, 8192), (8193, 65536)
FAMILIES = [
    (row("pascal", "ours", "CRC-32", label="pascal", group=1),
     {SMALL: (1.0, 0.03), MEDIUM: (0.4, 0.02), LARGE: (0.4, 0.02)}),
    # At the small sizes zlib overlaps pascal and ISA-L overlaps zlib, not pascal: a run of ties.
    (row("zlib_crc32", "library", "CRC-32", label="zlib1.dll", group=2),
     {SMALL: (0.95, 0.03), MEDIUM: (3.0, 0.02), LARGE: (3.7, 0.02)}),
    (row("isal_crc32", "library", "CRC-32", label="libcrc32.dll", group=2),
     {SMALL: (0.9, 0.03), MEDIUM: (12.0, 0.02), LARGE: (12.8, 0.02)}),
    # Just apart from ISA-L at the medium sizes, within its spread at the large ones.
    (row("libdeflate_crc32", "library", "CRC-32", label="libzlib1.dll", group=2),
     {SMALL: (0.6, 0.03), MEDIUM: (12.5, 0.02), LARGE: (12.6, 0.02)}),
    (row("crc32cfast", "ours", "CRC-32C", label="crc32cfast", group=1),
     {SMALL: (2.0, 0.02), MEDIUM: (2.3, 0.02), LARGE: (2.3, 0.02)}),
    (row("isal_crc32_iscsi", "peer", "CRC-32C"), {SMALL: (3.0, 0.02), MEDIUM: (11.5, 0.02), LARGE: (12.0, 0.02)}),
    # The fastest at the small sizes, but a yardstick: no verdict names it.
    (row("ref_crc32c_instruction", "reference", "CRC-32C"),
     {SMALL: (3.5, 0.02), MEDIUM: (6.0, 0.02), LARGE: (6.0, 0.02)}),
    (row("CityHash64", "ours", "64-bit hashes", 64, "CityHash64", 3),
     {SMALL: (4.0, 0.02), MEDIUM: (14.0, 0.02), LARGE: (14.6, 0.02)}),
    (row("XXH3_64bits", "peer", "64-bit hashes", 64), {SMALL: (8.0, 0.02), MEDIUM: (28.0, 0.02), LARGE: (36.0, 0.02)}),
    (row("ref_read_limit", "reference", None, 64), {SMALL: (10.0, 0.02), MEDIUM: (40.0, 0.02), LARGE: (48.0, 0.02)}),
]
# Worked out by hand from FAMILIES: cycles per byte are GHZ over GB/s, the share of the read limit
# the GB/s over the read limit's.
VERDICTS = """\
  CRC-32         1 to 64 B      pascal = zlib1.dll (zlib_crc32) = libcrc32.dll (isal_crc32): 1.00 GB/s, 3.00 cycles/B, 10% of the read limit
  CRC-32         256 B to 4 KB  libzlib1.dll (libdeflate_crc32): 12.5 GB/s, 0.240 cycles/B, 31% of the read limit
  CRC-32         16 to 64 KB    libcrc32.dll (isal_crc32) = libzlib1.dll (libdeflate_crc32): 12.8 GB/s, 0.234 cycles/B, 27% of the read limit
  CRC-32C        1 to 64 B      isal_crc32_iscsi: 3.00 GB/s, 1.00 cycles/B, 30% of the read limit
  CRC-32C        256 B to 4 KB  isal_crc32_iscsi: 11.5 GB/s, 0.261 cycles/B, 29% of the read limit
  CRC-32C        16 to 64 KB    isal_crc32_iscsi: 12.0 GB/s, 0.250 cycles/B, 25% of the read limit
  64-bit hashes  1 to 64 B      XXH3_64bits: 8.00 GB/s, 0.375 cycles/B, 80% of the read limit
  64-bit hashes  256 B to 4 KB  XXH3_64bits: 28.0 GB/s, 0.107 cycles/B, 70% of the read limit
  64-bit hashes  16 to 64 KB    XXH3_64bits: 36.0 GB/s, 0.0833 cycles/B, 75% of the read limit
  read limit     1 to 64 B      ref_read_limit: 10.0 GB/s, 0.300 cycles/B
  read limit     256 B to 4 KB  ref_read_limit: 40.0 GB/s, 0.0750 cycles/B
  read limit     16 to 64 KB    ref_read_limit: 48.0 GB/s, 0.0625 cycles/B
"""


# The factors of a range's sizes, by how many it has; each keeps the median at 1.
SHAPES = {3: [0.9, 1.0, 1.1], 4: [0.8, 0.95, 1.05, 1.2]}


def made_record(families=FAMILIES, sizes=SIZES, counters=True, named_families=True, repetitions=3):
    """A record as the suite writes it (Repetitions, spread evenly, and their aggregates per benchmark) of
    Families' figures at Sizes; with Counters, the clock's counters and context; without
    Named_families, rows as they were before they named their family."""
    rows = [dict(r) for r, _ in families]
    if not named_families:
        for r in rows:
            del r["family"]
    context = {"cpu_model": "Test processor", "vector_width": "AVX2, 256-bit", "hashbench_sizes": ",".join(map(str, sizes)),
               "hashbench_rows": json.dumps(rows)}
    if counters:
        context.update(core_clock_ghz=f"{GHZ}", core_clock="a chain of dependent adds")
    benchmarks = []
    for r, ranges in families:
        for size, offset in ((size, offset) for size in sizes for offset in (0, 3)):
            (low, high), (gbps, spread) = next(((low, high), v) for (low, high), v in ranges.items()
                                               if low <= size <= high)
            # Within a range the figures vary by size about its median (the read limit's the other
            # way round, so that its share differs from size to size), and at offset 3 they are
            # half: the median over a range's sizes of the offset 0 is the range's figure.
            within = [s for s in sizes if low <= s <= high]
            shape = SHAPES.get(len(within), [1] * len(within))
            gbps *= shape[::-1 if r["family"] is None and r["kind"] == "reference" else 1][within.index(size)]
            gbps *= 0.5 if offset else 1
            name = f"BM_{r['routine']}{f'/off{offset}' if offset else ''}/{size}"
            runs = [("iteration", None, gbps * (1 + spread * (2 * k / (repetitions - 1) - 1)))
                    for k in range(repetitions)]
            runs += [("aggregate", "median", gbps)]
            for run_type, aggregate, rate in runs:
                b = {"name": name + (f"_{aggregate}" if aggregate else ""), "run_name": name,
                     "run_type": run_type, "repetitions": repetitions, "real_time": size / rate, "cpu_time": size / rate,
                     "time_unit": "ns", "bytes_per_second": rate * 1e9}
                if aggregate:
                    b["aggregate_name"] = aggregate
                if counters:
                    b.update(core_ghz=GHZ, cycles_per_byte=GHZ / rate)
                benchmarks.append(b)
            benchmarks.append({"name": name + "_cv", "run_name": name, "run_type": "aggregate",
                               "aggregate_name": "cv", "aggregate_unit": "percentage", "repetitions": repetitions,
                               "real_time": spread, "cpu_time": spread, "time_unit": "ns",
                               **({"core_ghz": 0.0, "cycles_per_byte": spread} if counters else {})})
    return {"context": context, "benchmarks": benchmarks}


def png_text(path):
    """The text chunks of the PNG at Path (tEXt, and iTXt uncompressed), as {key: text}."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    texts, at = {}, 8
    while at < len(data):
        length, kind = int.from_bytes(data[at:at + 4], "big"), data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"tEXt":
            key, _, value = body.partition(b"\0")
            texts[key.decode("latin-1")] = value.decode("latin-1")
        elif kind == b"iTXt" and body.split(b"\0", 1)[1][:1] == b"\0":
            key, rest = body.split(b"\0", 1)
            texts[key.decode("latin-1")] = rest[2:].split(b"\0", 2)[2].decode()
        at += 12 + length
    return texts


def verdicts(output):
    """The verdict lines of a summary, after their heading, each on one line."""
    heading = "Fastest by family and sizes, of the calls above (each routine's median over the range's sizes; " \
              "\"=\" where the middle\n  halves of the repetitions overlap; figures of the first; our " \
              "yardsticks left out):\n"
    if heading not in output:
        return None
    # A verdict too long for the console goes on under its routines' column: one line here.
    return re.sub(r"\n {32}", " ", output.split(heading)[1].rstrip("\n").split("\n\n")[0]) + "\n"


class Families(WithFiles):

    def test_a_verdicts_cycles_per_byte_are_at_the_clock_of_its_gb_per_s(self):
        # GB/s that grow fourfold from size to size within the first range: the median of the
        # cycles per byte alone would put its line at another clock.
        growing = [(row("pascal", "ours", "CRC-32", label="pascal", group=1),
                    {(1, 1): (0.5, 0.02), (2, 4): (2.0, 0.02), (5, 16): (8.0, 0.02), (17, 64): (32.0, 0.02),
                     (65, 65536): (40.0, 0.02)})]
        code, output = script("summary.py", self.write("growing.json", made_record(growing)))
        self.assertEqual(code, 0, output)
        line = verdicts(output).split("\n")[0]
        self.assertIn("pascal: 5.00 GB/s, 0.600 cycles/B", line)

    def test_verdicts_name_the_fastest_and_its_ties_with_cycles_and_the_read_limits_share(self):
        code, output = script("summary.py", self.write("families.json", made_record()))
        self.assertEqual(code, 0, output)
        self.assertEqual(verdicts(output), VERDICTS, output)
        self.assertIn("Core clock 3.00 GHz at the start, a chain of dependent adds", output)
        self.assertIn("\nTest processor (AVX2, 256-bit), not pinned;", output)
        self.assertEqual([line for line in output.splitlines() if len(line) > 120], [])
        # The tables: by family, cycles per byte beside GB/s, ISA-L and libdeflate tied at 51,200 B.
        for heading in ("CRC-32", "CRC-32C", "64-bit hashes", "read limit, the ceiling of every family"):
            self.assertIn(f"\n  {heading}, ranked at 51,200 B", output)
        self.assertNotIn("32-bit hashes", output)  # a family without routines
        self.assertRegex(output, r"\n  1=  libcrc32.dll \(isal_crc32\) +1.08 \(3%\) +2.78 +12.0 \(2%\) +0.250 "
                                 r"+11.5 \(2%\) +0.260 +12.8 \(2%\) +0.234\n  1=  libzlib1.dll")

    def test_a_routine_that_failed_at_a_size_is_left_out_of_that_ranges_verdict_only(self):
        document = made_record()
        document["benchmarks"] = [b for b in document["benchmarks"] if b["run_name"] != "BM_XXH3_64bits/1024"]
        document["benchmarks"].append({"name": "BM_XXH3_64bits/1024", "run_name": "BM_XXH3_64bits/1024",
                                       "run_type": "iteration", "error_occurred": True,
                                       "error_message": "XXH3_64bits: 0x1 where 0x2 was expected"})
        code, output = script("summary.py", self.write("failed.json", document))
        self.assertEqual(code, 1, output)
        expected = VERDICTS.replace("XXH3_64bits: 28.0 GB/s, 0.107 cycles/B, 70%", "CityHash64: 14.0 GB/s, 0.214 cycles/B, 35%")
        self.assertEqual(verdicts(output), expected, output)
        self.assertIn("1 benchmark(s) found a wrong result:\n  BM_XXH3_64bits/1024: XXH3_64bits: 0x1 where", output)

    def test_without_the_clocks_counters_cycles_are_a_dash(self):
        code, output = script("summary.py", self.write("no-clock.json", made_record(counters=False)))
        self.assertEqual(code, 0, output)
        expected = re.sub(r"[\d.]+ cycles/B", "- cycles/B", VERDICTS)
        self.assertEqual(verdicts(output), expected, output)
        self.assertIn("No core clock was measured", output)
        self.assertRegex(output, r"\n  1   XXH3_64bits +9.60 \(2%\) +- +28.0 \(2%\) +- ")

    def test_a_record_from_before_families_is_read_by_derived_families(self):
        # The report's rows, abseil's peers (no group), and no read limit, at the sizes of then.
        old = [(row("pascal", "ours", None, 32, "pascal", 1), {SMALL: (1.0, 0.02), MEDIUM: (0.4, 0.02), LARGE: (0.4, 0.02)}),
               (row("crc32cfast", "ours", None, 32, "crc32cfast", 1),
                {SMALL: (2.0, 0.02), MEDIUM: (2.3, 0.02), LARGE: (2.3, 0.02)}),
               (row("zlib_crc32", "library", None, 32, "zlib1.dll", 2),
                {SMALL: (0.5, 0.02), MEDIUM: (3.0, 0.02), LARGE: (3.7, 0.02)}),
               (row("CityHash32", "ours", None, 32, "CityHash32", 3),
                {SMALL: (1.5, 0.02), MEDIUM: (5.0, 0.02), LARGE: (5.3, 0.02)}),
               (row("abseil_CityHash32", "peer", None, 32), {SMALL: (1.2, 0.02), MEDIUM: (5.1, 0.02), LARGE: (5.3, 0.02)}),
               (row("CityHash64", "ours", None, 64, "CityHash64", 3),
                {SMALL: (4.0, 0.02), MEDIUM: (14.0, 0.02), LARGE: (14.6, 0.02)}),
               (row("abseil_CityHash64", "peer", None, 64), {SMALL: (3.0, 0.02), MEDIUM: (13.0, 0.02), LARGE: (14.5, 0.02)})]
        document = made_record(old, OLD_SIZES, counters=False, named_families=False)
        path = self.write("old.json", document)
        code, output = script("summary.py", path)
        self.assertEqual(code, 0, output)
        self.assertEqual(verdicts(output), """\
  CRC-32         1 to 64 B      pascal: 1.00 GB/s, - cycles/B, - of the read limit
  CRC-32         256 B to 4 KB  zlib1.dll (zlib_crc32): 3.00 GB/s, - cycles/B, - of the read limit
  CRC-32         16 to 64 KB    zlib1.dll (zlib_crc32): 3.70 GB/s, - cycles/B, - of the read limit
  CRC-32C        1 to 64 B      crc32cfast: 2.00 GB/s, - cycles/B, - of the read limit
  CRC-32C        256 B to 4 KB  crc32cfast: 2.30 GB/s, - cycles/B, - of the read limit
  CRC-32C        16 to 64 KB    crc32cfast: 2.30 GB/s, - cycles/B, - of the read limit
  32-bit hashes  1 to 64 B      CityHash32: 1.50 GB/s, - cycles/B, - of the read limit
  32-bit hashes  256 B to 4 KB  abseil_CityHash32 = CityHash32: 5.10 GB/s, - cycles/B, - of the read limit
  32-bit hashes  16 to 64 KB    CityHash32 = abseil_CityHash32: 5.30 GB/s, - cycles/B, - of the read limit
  64-bit hashes  1 to 64 B      CityHash64: 4.00 GB/s, - cycles/B, - of the read limit
  64-bit hashes  256 B to 4 KB  CityHash64: 14.0 GB/s, - cycles/B, - of the read limit
  64-bit hashes  16 to 64 KB    CityHash64 = abseil_CityHash64: 14.6 GB/s, - cycles/B, - of the read limit
""", output)
        figure = chart.draw(suite_results.load(path), path, os.path.join(self.directory.name, "old.png"))
        self.assertEqual([a.get_title() for a in figure.axes if a.get_title()],
                         ["CRC-32", "CRC-32C", "32-bit hashes", "64-bit hashes"])

    def test_chart_draws_each_family_under_the_read_limit_with_its_legend_off_the_data(self):
        path = self.write("families.json", made_record())
        png = os.path.join(self.directory.name, "families.png")
        figure = chart.draw(suite_results.load(path), path, png)
        self.assertGreater(os.path.getsize(png), 10000)
        panels = {a.get_title(): a for a in figure.axes if a.get_title()}
        self.assertEqual(list(panels), ["CRC-32", "CRC-32C", "64-bit hashes"])
        ceiling = "the read limit (ref_read_limit), the ceiling"
        members = {"CRC-32": 4, "CRC-32C": 3, "64-bit hashes": 2}
        for heading, panel in panels.items():
            with self.subTest(heading):
                labels = [line.get_label() for line in panel.get_lines() if not line.get_label().startswith("_")]
                self.assertEqual(labels[0], ceiling)
                self.assertEqual(len(labels), 1 + members[heading], labels)
                limit = panel.get_lines()[0]
                # The figures of offset 0 at each size (made_record's SHAPES reversed), not a range's.
                self.assertEqual([round(y, 9) for y in limit.get_ydata()],
                                 [12.0, 10.5, 9.5, 8.0, 44.0, 40.0, 36.0, 52.8, 48.0, 43.2])
                # Below, each routine over the family's fastest at that size: the fastest at 1.
                relative = figure.axes[figure.axes.index(panel) + 1]
                drawn = [line for line in relative.get_lines() if not line.get_label().startswith("_")]
                self.assertEqual(len(drawn), members[heading])
                best = {}
                for line in drawn:
                    for x, y in zip(line.get_xdata(), line.get_ydata()):
                        best[x] = max(best.get(x, 0), y)
                self.assertEqual(sorted(best), SIZES)
                self.assertEqual({round(y, 9) for y in best.values()}, {1.0}, best)
                self.assertGreaterEqual(panel.get_ylim()[1], 48.0)  # the ceiling is in view
        # Ours, a peer, a yardstick of ours and the read limit each drawn in a style of their own.
        styles = {line.get_label(): (line.get_linestyle(), line.get_linewidth())
                  for line in panels["CRC-32C"].get_lines()}
        self.assertEqual(len({styles["crc32cfast"], styles["isal_crc32_iscsi"], styles["ref_crc32c_instruction"],
                              styles[ceiling]}), 4, styles)
        # No legend overlaps a panel or another legend.
        figure.canvas.draw()
        legends = [a.get_legend().get_window_extent() for a in figure.axes if a.get_legend()]
        self.assertEqual(len(legends), 3)
        for i, legend in enumerate(legends):
            for panel in figure.axes:
                self.assertFalse(legend.overlaps(panel.get_window_extent()), panel.get_title())
            for other in legends[i + 1:]:
                self.assertFalse(legend.overlaps(other))

    def test_chart_draws_the_relative_panels_from_the_rounds_with_a_key_and_footer_that_fit(self):
        document = made_record()
        document["context"].update(verdict_rounds=json.dumps(made_rounds()), date="2026-12-26T07:41:56+00:00",
                                   pinned_cpu="9", host_name="vm", num_cpus=15,
                                   suite_arguments="--benchmark_repetitions=3 --benchmark_filter=^BM_("
                                                   + "|".join(f"routine_{n}" for n in range(40)) + ")/64$")
        path = self.write("rounds-chart.json", document)
        png = os.path.join(self.directory.name, "rounds-chart.png")
        figure = chart.draw(suite_results.load(path), path, png)
        panels = {a.get_title(): a for a in figure.axes if a.get_title()}

        def relative(heading):
            below = figure.axes[figure.axes.index(panels[heading]) + 1]
            return {line.get_label(): [(x, round(y, 6)) for x, y in zip(line.get_xdata(), line.get_ydata())]
                    for line in below.get_lines() if not line.get_label().startswith("_")}

        # Worked out by hand from ROUND_SETS: at each size the fastest by its median time over the
        # rounds, and each routine's median over the rounds of the fastest's time over its own.
        self.assertEqual(relative("CRC-32"), {
            "pascal": [(16384, 0.9), (51200, 1.0), (65536, 0.8)],
            "zlib1.dll (zlib_crc32)": [(16384, 1.0), (51200, 0.980392), (65536, 0.666667)],
            "libcrc32.dll (isal_crc32)": [(16384, 0.6), (51200, 0.961538), (65536, 1.0)],
            "libzlib1.dll (libdeflate_crc32)": [(16384, 0.692308), (51200, 0.769231), (65536, 0.615385)]})
        self.assertEqual(relative("64-bit hashes"), {
            "CityHash64": [(1, 1.0), (4, 0.909091), (16, 0.769231), (64, 0.5), (256, 0.5), (1024, 0.5), (4096, 0.5)],
            "XXH3_64bits": [(1, 0.7), (4, 1.0), (16, 1.0), (64, 1.0), (256, 1.0), (1024, 1.0), (4096, 1.0)]})
        # A family without rounds falls back to the medians: its fastest at 1 at every size.
        best = {}
        for points in relative("CRC-32C").values():
            for x, y in points:
                best[x] = max(best.get(x, 0), y)
        self.assertEqual(best, {size: 1.0 for size in SIZES})
        # The fastest as the verdicts take it, by the rounds' ratios, not by each one's median time:
        # ISA-L's time is the higher at the median (8.9 to 5), but below crc32cfast's in five of
        # the nine rounds, so crc32cfast's is over ISA-L's at the median 8.9 / 9.
        one = made_record()
        rounds = made_rounds([("CRC-32C", 64, 64, [64], [
            ("crc32cfast", (1,), list(range(1, 10))),
            ("isal_crc32_iscsi", (1,), [100, 100, 100, 100, 4.9, 5.9, 6.9, 7.9, 8.9])])] * 2)
        # Dependent calls are not the chart's: their set is left out of it.
        rounds["sets"][1].update(mode="latency", low=16, high=16, sizes=[16], ns=[[[1.0], [2.0]]] * 9)
        rounds["sets"][0]["mode"] = "throughput"
        one["context"]["verdict_rounds"] = json.dumps(rounds)
        path = self.write("rounds-fastest.json", one)
        fastest = chart.draw(suite_results.load(path), path, png + ".fastest.png")
        below = fastest.axes[[a.get_title() for a in fastest.axes].index("CRC-32C") + 1]
        self.assertEqual({line.get_label(): [round(y, 6) for y in line.get_ydata()] for line in below.get_lines()
                          if not line.get_label().startswith("_")},
                         {"crc32cfast": [0.988889], "isal_crc32_iscsi": [1.0]})
        # Every shading is in the key, and the footer (the key, the record's long filter cut) lies
        # within the figure.
        figure.canvas.draw()
        texts = [t for t in figure.texts if t.get_text()]
        footer = " ".join(t.get_text() for t in texts)
        for words in ("bands above: the middle half of the repetitions",
                      "bands below: the middle half of the rounds side by side",
                      "grey shading: sizes beyond the report's largest buffer (51,200 B)",
                      "filter=^BM_(routine_0|routine_1|routine_2|routine_3|routine_4|ro..."):
            self.assertIn(words, " ".join(footer.split()))
        width = figure.bbox.width
        for text in texts:
            extent = text.get_window_extent()
            self.assertGreaterEqual(extent.x0, 0, text.get_text())
            self.assertLessEqual(extent.x1, width, text.get_text())
            self.assertGreaterEqual(extent.y0, 0, text.get_text())
        # The picture names its record in its metadata.
        self.assertEqual(png_text(png)["hashbench record"], "2026-12-26T07:41:56+00:00, processor 9, Test processor on vm")

    def test_a_windows_record_timed_by_the_real_time_reads_as_a_linux_one(self):
        # As the Windows suite writes it: every name ends in /real_time, the processor time reads
        # 0 (Windows counts it in clock ticks), the figures come from the real time.
        linux = made_record()
        linux["context"]["platform"] = "Linux x86_64"
        windows = copy.deepcopy(linux)
        windows["context"].update(platform="Windows 6.1 build 7601, 32-bit x86 (under Wine 8.0)",
                                  timed_by="real time (QueryPerformanceCounter)",
                                  peers_left_out="murmurhash (not built for 32-bit Windows: its tarballs are missing)")
        for b in windows["benchmarks"]:
            b["name"] = b["name"].replace(b["run_name"], b["run_name"] + "/real_time")
            b["run_name"] += "/real_time"
            b["cpu_time"] = 0.0 if b.get("aggregate_name") != "cv" else 136.9
        a, b = self.write("linux.json", linux), self.write("windows.json", windows)
        code, output = script("summary.py", b)
        self.assertEqual(code, 0, output)
        self.assertEqual(verdicts(output), VERDICTS, output)
        self.assertNotIn("Part of the suite only", output)
        self.assertRegex(output, r"\n  1=  libcrc32.dll \(isal_crc32\) +1.08 \(3%\) ")  # the real time's cv
        self.assertIn("\nWindows 6.1 build 7601, 32-bit x86 (under Wine 8.0), Test processor", output)
        self.assertTrue(output.rstrip("\n").endswith(
            "Peers left out of this build: murmurhash (not built for 32-bit Windows: its tarballs are missing)."), output)
        code, output = script("compare_runs.py", a, b, os.path.join(self.directory.name, "compare.txt"))
        self.assertEqual(code, 0, output)
        output = " ".join(output.split())  # its prose is wrapped to the console's width
        self.assertTrue(output.startswith("The platforms differ: Linux x86_64 -> Windows 6.1 build 7601, 32-bit x86 "
                                          "(under Wine 8.0);"), output)
        # The same names and the same real times: nothing differs, and nothing is in one record only.
        self.assertNotIn("Only in", output)
        self.assertIn("0 of 200 benchmarks differ significantly (two-sided Mann-Whitney U test on the real time", output)
        self.assertIn(" platform: Linux x86_64 -> Windows 6.1 build 7601, 32-bit x86 (under Wine 8.0) ", output)
        self.assertIn(" Verdict: none; the records were not made alike (another machine)", output)

    def test_comparison_compares_what_both_have_and_names_what_one_has(self):
        old = [entry for entry in FAMILIES if entry[0]["kind"] in ("ours", "library")]
        a = self.write("a.json", made_record(old, OLD_SIZES, counters=False, named_families=False))
        b = self.write("b.json", made_record())
        code, output = script("compare_runs.py", a, b, os.path.join(self.directory.name, "compare.txt"))
        self.assertEqual(code, 0, output)
        self.assertIn("The core's clock at the start: not measured -> 3.00 GHz.", output)
        self.assertIn("Only in B: 4 routines, XXH3_64bits, isal_crc32_iscsi, ref_crc32c_instruction, "
                      "ref_read_limit.\n", output)
        # The sizes of then that the suite no longer measures: 2, 8, 32, ..., 32768.
        # At offsets 0 and 3.
        self.assertIn(f"Only in A, of routines both have: {6 * 8 * 2} benchmarks, for example BM_CityHash64/128.",
                      output)
        self.assertIn(f"of {6 * 10 * 2} benchmarks differ significantly", output)
        self.assertRegex(output, r"\nVerdict: ")

    def test_comparison_judges_only_records_made_alike_and_names_how_they_differ(self):
        # Four routines at two sizes, five repetitions each: pascal 12% slower in B, the others 2%,
        # which made alike is a change of pascal beyond the drift.
        chosen = [entry for entry in FAMILIES
                  if entry[0]["routine"] in ("pascal", "crc32cfast", "CityHash64", "XXH3_64bits")]
        a = made_record(chosen, [64, 1024], repetitions=5)
        settings = "--benchmark_repetitions=5 --benchmark_min_time=0.005 --benchmark_enable_random_interleaving=true"
        a["context"].update(host_name="vm", num_cpus=15, pinned_cpu="9", compiler="GNU 12.2.0", load_avg=[2.0, 2.5, 3.0],
                            suite_arguments=f"--progress {settings} --verdict_rounds=201 --benchmark_out=build/.suite-"
                                            "run-a/bench.json --benchmark_filter=^BM_(pascal|crc32cfast|CityHash64|"
                                            "XXH3_64bits)/[0-9]+(/real_time)?$")
        for b in a["benchmarks"]:
            slow(b, 1 / 1.12 if b["run_name"].startswith("BM_pascal/") else 1 / 1.02)
        path = self.write("made-alike.json", a)
        judged = "Verdict: pascal (+12.0%, drift +2.0%) differs beyond the machine's drift."
        refused = "Verdict: none; the records were not made alike ({}): make both on one machine, pinned to one"
        for what, context, lines, verdict in (
                ("made alike, written elsewhere", {"suite_arguments": a["context"]["suite_arguments"].replace(
                    "suite-run-a", "suite-run-b")}, ["The records were made alike: Test processor on vm, pinned to 9"],
                 judged),
                ("at a load a little higher", {"load_avg": [5.5, 3.0, 3.0]}, ["The records were made alike"], judged),
                ("pinned to another processor", {"pinned_cpu": "10"},
                 ["  pinned_cpu: 9 -> 10\n", "So no routine is judged: the records were pinned to different processors "
                  "(9 -> 10)"], refused.format("pinned 9 -> 10")),
                ("not pinned", {"pinned_cpu": "none"}, ["  pinned_cpu: 9 -> none\n"], refused.format("pinned 9 -> none")),
                ("another machine", {"cpu_model": "Intel Xeon"}, ["  cpu_model: Test processor -> Intel Xeon\n"],
                 refused.format("another machine")),
                ("another minimum time", {"suite_arguments": f"{settings} --report_cases".replace("0.005", "0.05")},
                 ["  the suite's settings: --benchmark_enable_random_interleaving=true --benchmark_min_time=0.005 ->\n"
                  "    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05\n"],
                 refused.format("other settings of the timing")),
                ("a far higher load", {"load_avg": [9.0, 3.0, 3.0]},
                 ["  load (1-minute average): 2.0 -> 9.0 of 15 processors\n"], refused.format("another load")),
                ("another compiler", {"compiler": "Clang 14.0.6"},
                 ["  compiler: GNU 12.2.0 -> Clang 14.0.6\n", "The builds differ (compiler): a routine that differs"],
                 judged),
                ("every case against the report's", {"suite_arguments": settings},
                 ["  cases: the report's cases (make bench) -> every case (BENCH=full); what both ran is compared\n"],
                 judged),
                ("a filter of one's own", {"suite_arguments": f"{settings} --benchmark_filter=^BM_pascal/"},
                 ["  cases: the report's cases (make bench) -> the benchmarks of /^BM_pascal//; what both ran is compared"],
                 judged),
                ("another clock read by Google Benchmark", {"mhz_per_cpu": 2596},
                 ["  mhz_per_cpu: not recorded -> 2596\n"], judged),
                ("another count of repetitions", {"suite_arguments": f"{settings} --report_cases".replace("=5", "=9")},
                 ["  repetitions: 5 -> 9\n"], judged)):
            with self.subTest(what):
                b = copy.deepcopy(a)
                b["context"].update(context)
                for entry in b["benchmarks"]:
                    slow(entry, 1.12 if entry["run_name"].startswith("BM_pascal/") else 1.02)
                code, output = script("compare_runs.py", path, self.write("b.json", b),
                                      os.path.join(self.directory.name, "compare.txt"))
                self.assertEqual(code, 0, output)
                for line in lines:
                    self.assertIn(line, output)
                self.assertEqual("So no routine is judged" in output, verdict != judged, output)
                self.assertEqual("made alike:" in output, "made alike" in lines[0], output)
                self.assertEqual("The builds differ" in output, "compiler" in what, output)
                self.assertIn("4 of 16 benchmarks differ significantly", output)
                self.assertTrue(" ".join(output.split("\nVerdict: ")[-1].split()).startswith(
                    " ".join(verdict.split())[len("Verdict: "):]), output)
                self.assertEqual([line for line in output.splitlines() if len(line) > 120], [], output)

# The verdicts' rounds of a record: nine rounds (the interval from the ratios ranked 2 and 8), each
# routine's time at each size its time over the first routine's there times a factor of its own for
# the round. Times are in ns; the first routine of each set takes size / 10 ns, 10 GB/s.
SPREAD_B = [1.00, 0.96, 1.04, 0.97, 1.03, 0.98, 1.02, 0.99, 1.01]
SPREAD_C = [1.000, 0.996, 1.004, 0.997, 1.003, 0.998, 1.002, 0.999, 1.001]
ROUND_SETS = [
    # pascal the fastest at the median over the sizes. zlib's ratios 0.9, 1.02, 1.2 (the median
    # 1.02, spread 4% over the rounds) hold 1: tied. ISA-L's 1.5, 1.04, 0.8 (1.04, spread 0.4%)
    # do not, though they hold 1 against zlib's: no chain. By the minimum over the sizes ISA-L
    # would be the fastest, by the maximum zlib would be apart. The read limit's 0.5, 0.25, 0.2: a
    # share of 25%, 20% at the largest size.
    ("CRC-32", 16384, 65536, [16384, 51200, 65536],
     [("pascal", (1, 1, 1), [1] * 9), ("zlib_crc32", (0.9, 1.02, 1.2), SPREAD_B),
      ("isal_crc32", (1.5, 1.04, 0.8), SPREAD_C), ("libdeflate_crc32", (1.3, 1.3, 1.3), [1] * 9),
      ("ref_read_limit", (0.5, 0.25, 0.2), [1] * 9)]),
    # XXH3 at half of CityHash64's time beats the read limit at 256 and 4096 bytes (0.5 / 0.6 and
    # 0.5 / 0.8), not at 1024 (0.5 / 0.4): over the range, at the median, 0.833.
    ("64-bit hashes", 256, 4096, [256, 1024, 4096],
     [("CityHash64", (1, 1, 1), [1] * 9), ("XXH3_64bits", (0.5, 0.5, 0.5), [1] * 9),
      ("ref_read_limit", (0.6, 0.4, 0.8), [1] * 9)]),
    # Four sizes: the median is the mean of the middle two ratios (1.1 and 1.3 for CityHash64).
    ("64-bit hashes", 1, 64, [1, 4, 16, 64],
     [("XXH3_64bits", (1, 1, 1, 1), [1] * 9), ("CityHash64", (0.7, 1.1, 1.3, 2.0), [1] * 9),
      ("ref_read_limit", (0.1, 0.2, 0.3, 0.4), [1] * 9)]),
]
ROUND_VERDICTS = """\
  CRC-32         16 to 64 KB    pascal = zlib1.dll (zlib_crc32) 1.020 (0.989 to 1.051): 10.0 GB/s, 0.300 cycles/B, 25% of the read limit; next libcrc32.dll (isal_crc32) 1.040 (1.037 to 1.043)
  64-bit hashes  256 B to 4 KB  XXH3_64bits: 20.0 GB/s, 0.150 cycles/B, 120% of the read limit; next CityHash64 2.000 (2.000 to 2.000); the read limit beaten by XXH3_64bits over the range 0.833 (0.833 to 0.833), XXH3_64bits at 256 B 0.833 (0.833 to 0.833), XXH3_64bits at 4,096 B 0.625 (0.625 to 0.625)
  64-bit hashes  1 to 64 B      XXH3_64bits: 10.0 GB/s, 0.300 cycles/B, 25% of the read limit; next CityHash64 1.200 (1.200 to 1.200)
"""


def made_rounds(sets=ROUND_SETS):
    """The record's verdict_rounds of Sets, as the suite writes them."""
    document = {"rounds": 9, "batch_us": 100, "seed": 1, "rank": 2, "coverage": 1 - 2 * 10 / 512,
                "content": "zeros", "offset": 0, "sets": []}
    for family, low, high, sizes, members in sets:
        ns = [[[size / 10 * ratio * factors[n] for size, ratio in zip(sizes, ratios)] for _, ratios, factors in members]
              for n in range(9)]
        document["sets"].append({"family": family, "low": low, "high": high, "sizes": sizes,
                                 "routines": [routine for routine, _, _ in members], "ns": ns})
    return document


class Rounds(WithFiles):
    def summary(self, document):
        code, output = script("summary.py", self.write("rounds.json", document))
        head = "the next routine; figures of the first; our yardsticks left out:\n"
        self.assertIn(head, output)
        lines = output.split(head)[1].split("\n\n")[0]
        return code, output, re.sub(r"\n {32}", " ", lines) + "\n"

    def test_verdicts_judge_each_routine_against_the_fastest_over_the_ranges_sizes(self):
        document = made_record()
        document["context"]["verdict_rounds"] = json.dumps(made_rounds())
        code, output, lines = self.summary(document)
        self.assertEqual(lines, ROUND_VERDICTS, output)
        prose = output.replace("\n  ", " ")
        self.assertIn("from 9 rounds side by side over zero bytes at an aligned start (each round a batch of about "
                      "100 us", prose)
        self.assertIn("the ratios ranked 2 and 8, a sign test's interval, 96.1% for the median", prose)
        self.assertEqual([line for line in output.splitlines() if len(line) > 120], [])
        # The ceiling, beaten at two sizes, fails the summary and says where.
        self.assertEqual(code, 1, output)
        self.assertIn("Ceiling check: FAILED, the read limit was beaten beyond the interval at 2 routine and size(s) "
                      "of the rounds, where it is no ceiling (time over the read limit's): 64-bit hashes XXH3_64bits at "
                      "256 B 0.833 (0.833 to 0.833); 64-bit hashes XXH3_64bits at 4,096 B 0.625 (0.625 to 0.625).",
                      prose)

    def test_an_unbeaten_ceiling_passes_and_says_so(self):
        document = made_record()
        document["context"]["verdict_rounds"] = json.dumps(made_rounds(ROUND_SETS[:1]))
        code, output, lines = self.summary(document)
        self.assertEqual(code, 0, output)
        self.assertEqual(lines, ROUND_VERDICTS.splitlines(keepends=True)[0], output)
        self.assertIn("\nCeiling check: no routine beat the read limit at any size of the rounds.\n", output)


class BadInput(WithFiles):
    """Each case one line on standard error, naming what is wrong, and its exit code."""

    def assertOneLine(self, run, code, line):
        self.assertEqual((run.returncode, run.stderr), (code, line + "\n"), run.stdout)

    def test_the_suite_refuses_what_selects_nothing_makes_no_sense_or_cannot_be_written(self):
        quick = ["--benchmark_filter=^BM_pascal/1$", "--benchmark_min_time=0.001"]
        missing = os.path.join(self.directory.name, "missing", "record.json")
        cases = [
            # (what, arguments, standard output, the line on standard error)
            ("repetitions below 1", ["--benchmark_repetitions=-3"], None,
             "bad argument --benchmark_repetitions=-3 (a whole number from 1)"),
            ("no repetition", ["--benchmark_repetitions=0"], None,
             "bad argument --benchmark_repetitions=0 (a whole number from 1)"),
            ("a negative minimum time", ["--benchmark_min_time=-1"], None,
             "bad argument --benchmark_min_time=-1 (seconds, 0 or more)"),
            # Google Benchmark itself would print its usage and exit with 0.
            ("an unknown format", ["--benchmark_out_format=xml"], None,
             "bad argument --benchmark_out_format=xml (console, json or csv)"),
            ("no file for the record", ["--benchmark_out="], None, "bad argument --benchmark_out= (a file's path)"),
            ("a filter that matches nothing", ["--benchmark_filter=^BM_nothing$"], None,
             "the filter '^BM_nothing$' selects no benchmark"),
            ("a filter that is no regular expression", ["--benchmark_filter=["], None,
             "the filter '[' selects no benchmark"),
            ("a record in a missing directory", [f"--benchmark_out={missing}"], None,
             f"cannot write the record {missing}: No such file or directory"),
            ("a record on a full disk", ["--benchmark_out=/dev/full"], None,
             "cannot write the record /dev/full whole: No space left on device"),
            ("a console table on a full disk", [], "/dev/full",
             "cannot write to standard output: No space left on device"),
            # As `hashbench_benchmarks | head -n 1` leaves it, the reader gone before the table.
            ("a console table into a closed pipe", [], "closed pipe", "cannot write to standard output: Broken pipe"),
            ("a list of the benchmarks into a closed pipe", ["--benchmark_list_tests"], "closed pipe",
             "cannot write to standard output: Broken pipe"),
            ("a list of the benchmarks on a full disk", ["--benchmark_list_tests"], "/dev/full",
             "cannot write to standard output: No space left on device"),
        ]
        for what, arguments, stdout, line in cases:
            if stdout == "closed pipe":
                reader, writer = os.pipe()
                os.close(reader)
                out = os.fdopen(writer, "w")
            else:
                out = open(stdout or os.devnull, "w")
            with self.subTest(what), out:
                run = subprocess.run([SUITE, *quick, *arguments], stdout=out, stderr=subprocess.PIPE, text=True)
                self.assertOneLine(run, 1, "hashbench_benchmarks: " + line)

    def test_the_scripts_refuse_what_is_not_a_whole_record_or_cannot_be_written(self):
        whole = made_record()

        def changed(change):
            document = copy.deepcopy(whole)
            change(document)
            return document

        good = self.write("good.json", whole)
        table = os.path.join(self.directory.name, "compare.txt")
        missing = os.path.join(self.directory.name, "missing")
        records = {
            "list": [whole],
            "text": "benchmarks",
            "other": {"results": []},
            "text figure": changed(lambda d: d["benchmarks"][0].update(real_time="0.4")),
            "list figure": changed(lambda d: d["benchmarks"][1].update(bytes_per_second=[1e9])),
            "true as a count": changed(lambda d: d["benchmarks"][1].update(repetitions=True)),
            "zero figure": changed(lambda d: d["benchmarks"][0].update(bytes_per_second=0)),
            "unknown unit": changed(lambda d: d["benchmarks"][0].update(time_unit="min")),
            "no time": changed(lambda d: d["benchmarks"][0].pop("cpu_time")),
            "rows of a number": changed(lambda d: d["context"].update(hashbench_rows="7")),
            "row of a text group": changed(lambda d: d["context"].update(
                hashbench_rows=json.dumps([dict(FAMILIES[0][0], group="1")]))),
            "sizes of words": changed(lambda d: d["context"].update(hashbench_sizes="1,four")),
            "foreign": {"context": {}, "benchmarks": [{"name": "BM_Other", "run_name": "BM_Other",
                                                                 "real_time": 1, "cpu_time": 1, "time_unit": "ns"}]},
            "no benchmarks": changed(lambda d: d.update(benchmarks=[])),
        }
        paths = {name: self.write(f"{name}.json", record) for name, record in records.items()}
        # A record cut short, as a full disk leaves it, and one nested beyond the parser's depth.
        for name, text in (("cut", json.dumps(whole)[:31]), ("deep", "[" * 100000)):
            paths[name] = os.path.join(self.directory.name, f"{name}.json")
            with open(paths[name], "w") as f:
                f.write(text)
        first = whole["benchmarks"][0]["name"]
        bad = "not a whole record of the suite: "
        cases = [
            # (what, script and arguments, exit code, the line on standard error)
            ("a list", ["summary.py", paths["list"]], 1, f"{paths['list']}: {bad}a list, not an object"),
            ("a string", ["chart.py", paths["text"], "x.png"], 1, f"{paths['text']}: {bad}a string, not an object"),
            ("no record", ["compare_runs.py", good, paths["other"], table], 1,
             f"{paths['other']}: {bad}it lacks Google Benchmark's \"context\" object or \"benchmarks\" list"),
            ("a string in a numeric field", ["summary.py", paths["text figure"]], 1,
             f"{paths['text figure']}: {bad}{first}: real_time is a string, not a number"),
            ("a list in a numeric field", ["chart.py", "--partial", paths["list figure"], "x.png"], 1,
             f"{paths['list figure']}: {bad}{first}: bytes_per_second is a list, not a number"),
            ("true as a count", ["summary.py", paths["true as a count"]], 1,
             f"{paths['true as a count']}: {bad}{first}: repetitions is true or false, not a whole number"),
            ("a zero figure", ["summary.py", paths["zero figure"]], 1,
             f"{paths['zero figure']}: {bad}{first}: bytes_per_second is 0, not a rate above 0"),
            ("an unknown unit of time", ["compare_runs.py", paths["unknown unit"], good, table], 1,
             f"{paths['unknown unit']}: {bad}{first}: time_unit 'min' is not one of ns, us, ms, s"),
            ("no processor time", ["summary.py", paths["no time"]], 1,
             f"{paths['no time']}: {bad}{first}: no cpu_time"),
            ("rows that are no list", ["chart.py", paths["rows of a number"], "x.png"], 1,
             f"{paths['rows of a number']}: {bad}its rows (hashbench_rows) are not a list of objects"),
            ("a row's group as text", ["summary.py", paths["row of a text group"]], 1,
             f"{paths['row of a text group']}: {bad}its row 'pascal' has group a string, not a whole number or null"),
            ("sizes that are no numbers", ["summary.py", paths["sizes of words"]], 1,
             f"{paths['sizes of words']}: {bad}its context's hashbench_sizes '1,four' are not sizes"),
            ("0 benchmarks of the suite", ["summary.py", paths["foreign"]], 1,
             f"{paths['foreign']}: {bad}0 benchmarks of the suite (BM_<routine>/<size>) "
             "among its 1"),
            ("no benchmarks", ["compare_runs.py", good, paths["no benchmarks"], table], 1,
             f"{paths['no benchmarks']}: {bad}0 benchmarks of the suite (BM_<routine>/<size>) among its 0"),
            ("a cut record", ["suite_results.py", good, paths["cut"]], 1,
             f"{paths['cut']}: {bad}not JSON (Unterminated string starting at: line 1 column 27 (char 26))"),
            ("nesting beyond the parser", ["summary.py", paths["deep"]], 1,
             f"{paths['deep']}: {bad}not JSON (maximum recursion depth exceeded while decoding a JSON array "
             "from a unicode string)"),
            ("a missing record", ["summary.py", missing], 1, f"{missing}: cannot read the suite's results: "
                                                            "No such file or directory"),
            ("a chart in a missing directory", ["chart.py", good, os.path.join(missing, "x.png")], 1,
             f"chart: cannot write {missing}/x.png: No such file or directory"),
            ("a table in a missing directory", ["compare_runs.py", good, good, os.path.join(missing, "t.txt")], 1,
             f"compare_runs: cannot write {missing}/t.txt: No such file or directory"),
            ("a significance level of 2", ["compare_runs.py", "--alpha", "2", good, good, table], 2,
             "compare_runs.py: argument --alpha: '2' is not a number above 0 and below 1 (--help shows the usage)"),
        ]
        for what, arguments, code, line in cases:
            with self.subTest(what):
                run = subprocess.run([sys.executable, os.path.join(BENCHMARKS, arguments[0]), *arguments[1:]],
                                     capture_output=True, text=True, cwd=self.directory.name)
                self.assertOneLine(run, code, line)
        for arguments in (["summary.py", good], ["chart.py", good, "x.png"]):
            with self.subTest(f"{arguments[0]} with its output on a full disk"), open("/dev/full", "w") as full:
                run = subprocess.run([sys.executable, os.path.join(BENCHMARKS, arguments[0]), *arguments[1:]],
                                     stdout=full, stderr=subprocess.PIPE, text=True, cwd=self.directory.name)
                name = arguments[0].removesuffix(".py")
                self.assertOneLine(run, 1, f"{name}: cannot write its output: No space left on device")
        # The check that `make bench` makes before it keeps a record.
        self.assertEqual(script("suite_results.py", good), (0, ""))

    def test_every_script_refuses_a_record_that_breaks_its_check(self):
        # A whole record with the verdicts' rounds; each case breaks one promise of the check.
        whole = made_record()
        whole["context"]["verdict_rounds"] = json.dumps(made_rounds(ROUND_SETS[:1]))
        good = self.write("whole.json", whole)

        def rounds(change):
            def apply(document):
                r = json.loads(document["context"]["verdict_rounds"])
                change(r)
                document["context"]["verdict_rounds"] = json.dumps(r)
            return apply

        def judged(change):
            # A record whose verdicts the suite judged: its rounds beside the lines it printed.
            def apply(document):
                v = made_rounds(ROUND_SETS[:1])
                v["sets"][0].update(read_limit="ref_read_limit", fastest="pascal", gbps=10.0)
                v.update(ceiling_beaten=False, lines=["  CRC-32         16 to 64 KB    pascal: 10.0 GB/s"])
                change(v)
                del document["context"]["verdict_rounds"]
                document["verdicts"] = v
            return apply

        def each(field, value, where=lambda b: True):
            return lambda d: [b.update({field: value}) for b in d["benchmarks"] if where(b)]

        def copied_faster(d):
            # pascal's entries again, each 1000 times faster: they would rank first.
            for b in [copy.deepcopy(b) for b in d["benchmarks"] if b["run_name"].startswith("BM_pascal/")]:
                slow(b, 1e-3)
                d["benchmarks"].append(b)

        def first(change):
            return lambda d: change(d["benchmarks"][0])

        pascal = lambda b: b["run_name"].startswith("BM_pascal/")  # noqa: E731
        rows = json.dumps([FAMILIES[0][0], dict(FAMILIES[1][0]), FAMILIES[0][0]])
        verdict_rounds, set_1 = "its verdict_rounds", "its verdict_rounds, set 1 (CRC-32 16384 to 65536 B)"
        cases = [
            # (what, the change, the line after "not a whole record of the suite: ")
            ("rounds that are not JSON", lambda d: d["context"].update(verdict_rounds="{rounds"),
             f"{verdict_rounds} are not JSON: Expecting property name enclosed in double quotes: line 1 column 2 "
             "(char 1)"),
            ("rounds of a number", lambda d: d["context"].update(verdict_rounds="7"),
             f"{verdict_rounds} are a number, not an object"),
            ("rounds of a list", lambda d: d["context"].update(verdict_rounds="[]"),
             f"{verdict_rounds} are a list, not an object"),
            ("rounds without their sets", rounds(lambda r: r.pop("sets")), f"{verdict_rounds}: no sets"),
            ("a rank of 10000", rounds(lambda r: r.update(rank=10000)),
             f"{verdict_rounds}: rank is 10000, not a rank for 9 rounds of 1 or more and at most 5"),
            ("a coverage that is not the rank's", rounds(lambda r: r.update(coverage=0.5)),
             f"{verdict_rounds}: coverage is 0.5, not 0.96094, that of ranks 2 and 8 of 9 rounds"),
            ("a coverage as text", rounds(lambda r: r.update(coverage="0.96")),
             f"{verdict_rounds}: coverage is a string, not a number"),
            ("no times in the rounds", rounds(lambda r: r["sets"][0].update(ns=[])),
             f"{set_1}: ns has 0 rounds, not 9"),
            ("a fastest time of 0", rounds(lambda r: r["sets"][0]["ns"][0][0].__setitem__(0, 0)),
             f"{set_1}: ns of round 1, pascal at 16384 B, is 0, not a time above 0 and at most an hour"),
            ("a negative time in the rounds", rounds(lambda r: r["sets"][0]["ns"][4][2].__setitem__(1, -3.5)),
             f"{set_1}: ns of round 5, isal_crc32 at 51200 B, is -3.5, not a time above 0 and at most an hour"),
            ("fewer sizes than times", rounds(lambda r: r["sets"][0].update(sizes=[16384, 51200])),
             f"{set_1}: ns of round 1, pascal, is not a list of 2 sizes' times"),
            ("a routine the record has no row of", rounds(lambda r: r["sets"][0]["routines"].__setitem__(1, "crc")),
             f"{set_1}: crc is none of its rows"),
            ("a routine of another family", rounds(lambda r: r["sets"][0]["routines"].__setitem__(1, "CityHash64")),
             f"{set_1}: CityHash64 is a row of 64-bit hashes, not CRC-32"),
            ("verdicts of a list", lambda d: d.update(verdicts=[]), "its verdicts are a list, not an object"),
            ("verdicts without their lines", judged(lambda v: v.pop("lines")), "its verdicts: no lines"),
            ("a verdict's line of a number", judged(lambda v: v["lines"].append(7)),
             "its verdicts: lines are not all strings"),
            ("the ceiling check as text", judged(lambda v: v.update(ceiling_beaten="no")),
             "its verdicts: ceiling_beaten is a string, not true or false"),
            ("a fastest that is none of the routines", judged(lambda v: v["sets"][0].update(fastest="crc")),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): its fastest crc is none of its routines"),
            ("a verdict's rate of 0", judged(lambda v: v["sets"][0].update(gbps=0)),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): gbps is 0, not a rate above 0"),
            ("a set of a mode the suite has none of", judged(lambda v: v["sets"][0].update(mode="warm")),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): its mode is 'warm', not throughput, latency or stream"),
            ("a set of more rounds than the verdicts", judged(lambda v: v["sets"][0].update(rounds=21)),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): rounds is 21, not a count of 1 or more and at most 9"),
            ("a set of fewer rounds than its times", judged(lambda v: v["sets"][0].update(rounds=5)),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): ns has 9 rounds, not 5"),
            ("one bound by memory who is none of the routines", judged(
                lambda v: v["sets"][0].update(memory_bound=[{"routine": "crc", "median": 1.1}])),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): memory_bound holds {'routine': 'crc', 'median': 1.1}, "
             "not one of its routines with its median"),
            ("a title short", judged(lambda v: v["sets"][0].update(titles=["pascal (ours, bench/Rows.h)"])),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): titles ['pascal (ours, bench/Rows.h)'] are not a name "
             "for each of its 5 routines"),
            ("a cache of no count of bytes", lambda d: d["context"].update(last_level_cache_bytes="32 MiB"),
             "its context's last_level_cache_bytes '32 MiB' is not a count of bytes"),
            ("verdicts' rank of 10000", judged(lambda v: v.update(rank=10000)),
             "its verdicts: rank is 10000, not a rank for 9 rounds of 1 or more and at most 5"),
            ("blocks that do not make the rounds", judged(lambda v: v.update(blocks=[5, 3])),
             "its verdicts: blocks [5, 3] are not counts of rounds above 0 that make its 9 rounds"),
            ("a share of the machine above 1", judged(lambda v: v.update(busy={"waited": 1.5})),
             "its verdicts: busy's waited is 1.5, not a share from 0 to 1"),
            ("a set of another mode", judged(lambda v: v["sets"][0].update(mode="burst")),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): its mode is 'burst', not throughput, latency or stream"),
            ("a set of dependent calls twice",
             judged(lambda v: v["sets"].extend([dict(v["sets"][0], mode="latency")] * 2)),
             "its verdicts, set 3 (CRC-32 16384 to 65536 B, dependent calls): there twice"),
            # What the suite judged: its ratios, the machine's load and the lines it printed of them.
            ("a next routine's ratio that is not a number", judged(lambda v: v["sets"][0].update(
                next={"routine": "isal_crc32", "median": math.nan, "low": 1.0, "high": 2.0})),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B), isal_crc32: median is nan, not a ratio above 0"),
            ("a median outside its interval", judged(lambda v: v["sets"][0].update(
                next={"routine": "isal_crc32", "median": 3.0, "low": 1.0, "high": 2.0})),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B), isal_crc32: its median 3.0 is outside its interval "
             "1.0 to 2.0"),
            ("a block's median that is not a number", judged(lambda v: v["sets"][0].update(
                ties=[{"routine": "isal_crc32", "median": 1.0, "low": 0.9, "high": 1.1,
                       "block_medians": [1.0, math.nan]}])),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B), isal_crc32: block_medians is nan, not a ratio above 0"),
            ("a clock as text", judged(lambda v: v["sets"][0].update(core_ghz="3.1")),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): core_ghz is a string, not a figure"),
            ("a load average that is not a number", judged(lambda v: v.update(busy={"load_average": math.nan})),
             "its verdicts: busy's load_average is nan, not a finite figure from 0"),
            ("lines that name another fastest", judged(lambda v: v.update(
                lines=["  CRC-32         16 to 64 KB    FAKEHASH: 10.0 GB/s"])),
             "its verdicts, set 1 (CRC-32 16384 to 65536 B): its fastest, pascal, is not in its lines"),
            ("times that are not a number", each("real_time", math.nan, pascal),
             "BM_pascal/1: real_time is nan, not a finite number"),
            ("a rate that is infinite", first(lambda b: b.update(bytes_per_second=math.inf)),
             "BM_pascal/1: bytes_per_second is inf, not a finite number"),
            ("a time of 1e308", first(lambda b: b.update(real_time=1e308)),
             "BM_pascal/1: real_time is 1e+308 ns, not a time above 0 and at most an hour"),
            ("a negative time", first(lambda b: b.update(real_time=-2.0)),
             "BM_pascal/1: real_time is -2.0 ns, not a time above 0 and at most an hour"),
            ("every processor time -1", each("cpu_time", -1),
             "BM_pascal/1: cpu_time is -1 ns, not a time above 0 and at most an hour"),
            ("a rate that is not its size's at its time", first(lambda b: b.update(real_time=2.0, cpu_time=2.0)),
             "BM_pascal/1: bytes_per_second 776000000.0 is not 1 bytes in its cpu_time of 2.0 ns"),
            ("cycles per byte at another time", first(lambda b: b.update(
                real_time=2.0, cpu_time=2.0, bytes_per_second=5e8, cycles_per_byte=1.0)),
             "BM_pascal/1: cycles_per_byte 1.0 is not its cpu_time of 2.0 ns at its core_ghz over 1 bytes"),
            ("a median that is not its repetitions'", lambda d: d["benchmarks"][3].update(real_time=5.0),
             "BM_pascal/1_median: real_time 5.0 is not the median of its 3 repetitions"),
            ("a repetition short", lambda d: d["benchmarks"].pop(1),
             "BM_pascal/1: 2 repetitions where its entries say 3"),
            ("a copy of a routine's entries, faster", copied_faster, "BM_pascal/1_median: its median is there twice"),
            ("one benchmark under two names", lambda d: d["benchmarks"].append(
                dict(d["benchmarks"][0], name="BM_pascal/1/real_time", run_name="BM_pascal/1/real_time")),
             "BM_pascal/1/real_time: the same routine, case and size as BM_pascal/1"),
            ("a size the suite does not measure", first(lambda b: b.update(name="BM_pascal/2", run_name="BM_pascal/2")),
             "BM_pascal/2: its size 2 is not one of the context's hashbench_sizes"),
            ("a row twice", lambda d: d["context"].update(hashbench_rows=rows), "its row 'pascal' is there twice"),
        ]
        table = os.path.join(self.directory.name, "compare.txt")
        scripts = [["suite_results.py"], ["summary.py"], ["chart.py", "--partial"], ["compare_runs.py", good]]
        for number, (what, change, line) in enumerate(cases):
            with self.subTest(what):
                document = copy.deepcopy(whole)
                change(document)
                path = self.write("broken.json", document)
                expected = f"{path}: not a whole record of the suite: {line}"
                if number >= len(scripts):
                    # The loader every script reads with, here: its exit is the script's line and code.
                    with self.assertRaises(SystemExit) as ended:
                        suite_results.load(path)
                    self.assertEqual(str(ended.exception), expected)
                    continue
                arguments = scripts[number] + [path]
                arguments += {"chart.py": ["x.png"], "compare_runs.py": [table]}.get(arguments[0], [])
                run = subprocess.run([sys.executable, os.path.join(BENCHMARKS, arguments[0]), *arguments[1:]],
                                     capture_output=True, text=True, cwd=self.directory.name)
                self.assertOneLine(run, 1, expected)
        # The record they were all made from passes.
        self.assertEqual(script("suite_results.py", good), (0, ""))

    def test_inputs_are_bounded_in_size_and_time(self):
        run = subprocess.run([sys.executable, os.path.join(BENCHMARKS, "summary.py"), "/dev/zero"],
                             capture_output=True, text=True)
        self.assertOneLine(run, 1, "/dev/zero: not a whole record of the suite: more than 64 MB, more than any "
                                   "record of the suite holds")
        # A FIFO that nobody writes, read with the limit shortened.
        fifo = os.path.join(self.directory.name, "fifo")
        os.mkfifo(fifo)
        seconds, suite_results.READ_SECONDS = suite_results.READ_SECONDS, 1
        try:
            with self.assertRaises(SystemExit) as ended:
                suite_results.read(fifo)
        finally:
            suite_results.READ_SECONDS = seconds
            os.remove(fifo)
        self.assertEqual(str(ended.exception), f"{fifo}: cannot read the suite's results: not read whole within 1 s")

    def test_an_interrupted_script_says_so_in_one_line(self):
        good = self.write("good.json", made_record())
        fifo = os.path.join(self.directory.name, "waiting")
        for arguments in (["suite_results.py", fifo], ["summary.py", fifo], ["chart.py", fifo, "x.png"],
                          ["compare_runs.py", fifo, good, os.path.join(self.directory.name, "t.txt")]):
            with self.subTest(arguments[0]):
                os.mkfifo(fifo)
                try:
                    child = subprocess.Popen([sys.executable, os.path.join(BENCHMARKS, arguments[0]), *arguments[1:]],
                                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                    # Opening the FIFO to write waits for the script to open it to read.
                    writer = os.open(fifo, os.O_WRONLY)
                    child.send_signal(signal.SIGINT)
                    out, err = child.communicate(timeout=60)
                    os.close(writer)
                finally:
                    os.remove(fifo)
                name = arguments[0].removesuffix(".py")
                self.assertEqual((child.returncode, err), (130, f"{name}: interrupted\n"), out)

    def test_a_chart_that_cannot_be_written_whole_leaves_the_one_before(self):
        path, png = self.write("good.json", made_record()), os.path.join(self.directory.name, "kept.png")
        with open(png, "wb") as f:
            f.write(b"the chart before")
        # matplotlib's caches of our own, whatever the machine's: the first start writes its font
        # cache, which a file of 4 KB cannot hold.
        cache = os.path.join(self.directory.name, "matplotlib")
        os.mkdir(cache)
        settings = dict(os.environ, MPLCONFIGDIR=cache)
        code, output = script("chart.py", path, png, preexec_fn=small_files, env=settings)
        self.assertEqual((code, output.splitlines()[-1]),
                         (1, f"chart: matplotlib cannot write its cache in {cache}: File too large"), output)
        code, output = script("chart.py", path, os.path.join(cache, "first.png"), env=settings)
        self.assertEqual(code, 0, output)
        # With its cache written, the chart is what a file of 4 KB cannot hold.
        code, output = script("chart.py", path, png, preexec_fn=small_files, env=settings)
        self.assertEqual((code, output.splitlines()[-1]), (1, f"chart: cannot write {png}: File too large"), output)
        with open(png, "rb") as f:
            self.assertEqual(f.read(), b"the chart before")
        self.assertEqual([name for name in os.listdir(self.directory.name) if "kept.png" in name], ["kept.png"])


class Docs(unittest.TestCase):
    def test_the_docs_verdicts_and_picture_come_from_one_record(self):
        # docs/suite.md names the record beside its sample verdicts; docs/throughput.png names it in
        # its metadata, with the SHA-256 of the verdict lines that record printed.
        docs = os.path.join(HERE, "..", "docs")
        with open(os.path.join(docs, "suite.md")) as f:
            text = f.read()
        shown = re.search(r"\(the record of ([^)]+)\):\n\n```\n(.*?)\n```", text, re.S)
        self.assertIsNotNone(shown, "docs/suite.md names no record beside its sample verdicts")
        picture = png_text(os.path.join(docs, "throughput.png"))
        self.assertEqual(picture.get("hashbench record"), shown[1])
        self.assertEqual(picture.get("hashbench verdicts"), "SHA-256 " + hashlib.sha256(shown[2].encode()).hexdigest())
        self.assertIn(f"docs/throughput.png, from the record of {shown[1]}", text)


if __name__ == "__main__":
    SUITE = sys.argv.pop(1)
    unittest.main()
