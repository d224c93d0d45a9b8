#!/usr/bin/env python3
"""The suite's records and the scripts that read them: a record says what it was measured on
(pinned or not), the console shows the suite's progress and a table in GB of 10^9 bytes, the
summary ranks routines and ties those within each other's spread, the summary and the chart take
a partial record only as such, and the comparison finds a routine that became slower and nothing
where nothing changed or every routine drifted alike.

    bench_tools_test.py HASHBENCH_BENCHMARKS
"""

import copy
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BENCHMARKS = os.path.join(HERE, "..", "benchmarks")
SUITE = None  # the executable, from the command line
FILTER = "^BM_pascal/(1|64)$"
REPETITIONS = 5  # the fewest with which the U test can reach p < 0.05


def script(name, *arguments):
    run = subprocess.run([sys.executable, os.path.join(BENCHMARKS, name), *arguments],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class Records(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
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

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def write(self, name, document):
        path = os.path.join(self.directory.name, name)
        with open(path, "w") as f:
            json.dump(document, f)
        return path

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
                if b.get("aggregate_unit", "time") == "time":
                    b["real_time"] *= factor
                    b["cpu_time"] *= factor
                    if "bytes_per_second" in b:
                        b["bytes_per_second"] /= factor
                document["benchmarks"].append(b)
        code, output = script("summary.py", self.write("ranks.json", document))
        self.assertEqual(code, 0, output)
        self.assertIn("CRCs, ranked at 64 B", output)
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
        # Two routines from one real record: pascal and a copy of it named CRC32Calc.
        path, record = next(iter(self.records.values()))
        base = copy.deepcopy(record)
        for b in record["benchmarks"]:
            b = copy.deepcopy(b)
            for key in ("name", "run_name"):
                b[key] = b[key].replace("BM_pascal", "BM_CRC32Calc")
            base["benchmarks"].append(b)

        def slower(factor, routines):
            document = copy.deepcopy(base)
            for b in document["benchmarks"]:
                if b["run_name"].split("/")[0] in routines and b.get("aggregate_unit", "time") == "time":
                    b["real_time"] *= factor
                    b["cpu_time"] *= factor
            return document

        a = self.write("base.json", base)
        table = os.path.join(self.directory.name, "compare.txt")
        for what, other, counted, verdict in (
                ("the same record", base, "0 of 4 benchmarks differ",
                 "Verdict: no routine differs beyond the machine's drift"),
                ("one routine slowed", slower(3, {"BM_pascal"}), "2 of 4 benchmarks differ",
                 "Verdict: pascal (+200.0%, drift +0.0%) differs beyond the machine's drift."),
                ("every routine slowed alike", slower(3, {"BM_pascal", "BM_CRC32Calc"}),
                 "4 of 4 benchmarks differ", "Verdict: no routine differs beyond the machine's drift")):
            with self.subTest(what):
                code, output = script("compare_runs.py", a, self.write("b.json", other), table)
                self.assertEqual(code, 0, output)
                self.assertIn(counted, output)
                self.assertIn("chance alone gives about 0", output)
                self.assertIn("The records' contexts agree", output)
                self.assertEqual(output.strip().splitlines()[-1][:len(verdict)], verdict, output)
                with open(table) as f:
                    self.assertIn("BM_pascal/64", f.read())

    def test_comparison_names_what_differs_in_the_contexts(self):
        path, record = next(iter(self.records.values()))
        other = copy.deepcopy(record)
        other["context"]["compiler"] = "Clang 14.0.6"
        code, output = script("compare_runs.py", path, self.write("clang.json", other),
                              os.path.join(self.directory.name, "compare.txt"))
        self.assertEqual(code, 0, output)
        self.assertIn(f"compiler: {record['context']['compiler']} -> Clang 14.0.6", output)
        self.assertNotIn("contexts agree", output)


if __name__ == "__main__":
    SUITE = sys.argv.pop(1)
    unittest.main()
