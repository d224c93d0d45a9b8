#!/usr/bin/env python3
"""The suite's records and the scripts that read them: a record says what it was measured on
(pinned or not), the summary and the chart take a partial record only as such, and the
comparison finds a routine that became slower and nothing where nothing changed.

    bench_tools_test.py HASHBENCH_BENCHMARKS
"""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BENCHMARKS = os.path.join(HERE, "..", "benchmarks")
SUITE = None  # the executable, from the command line
FILTER = "^BM_pascal/(1|2)$"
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
        cpus = sorted(os.sched_getaffinity(0))
        for pinned in ([None, cpus[-1]] if len(cpus) > 1 else [cpus[-1]]):
            path = os.path.join(cls.directory.name, f"pinned-{pinned}.json")
            subprocess.run(([] if pinned is None else ["taskset", "-c", str(pinned)])
                           + [SUITE, f"--benchmark_filter={FILTER}", "--benchmark_min_time=0.001",
                              f"--benchmark_repetitions={REPETITIONS}", f"--benchmark_out={path}"],
                           check=True, capture_output=True)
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
        self.assertIn("pascal (pascal)", output)
        self.assertIn("Part of the suite only", output)

    def test_comparison_finds_the_routine_that_became_slower(self):
        path, record = next(iter(self.records.values()))
        slower = copy.deepcopy(record)
        for b in slower["benchmarks"]:
            if b["run_name"] == "BM_pascal/1" and b.get("aggregate_unit", "time") == "time":
                b["real_time"] *= 3
                b["cpu_time"] *= 3
        table = os.path.join(self.directory.name, "compare.txt")
        for what, other, expected in (("the same record", path, "0 of 2 benchmarks differ"),
                                      ("one routine slowed", self.write("slower.json", slower),
                                       "1 of 2 benchmarks differ")):
            with self.subTest(what):
                code, output = script("compare_runs.py", path, other, table)
                self.assertEqual(code, 0, output)
                self.assertIn(expected, output)
                self.assertEqual("BM_pascal/1 " in output, other != path, output)
                with open(table) as f:
                    self.assertIn("BM_pascal/2", f.read())


if __name__ == "__main__":
    SUITE = sys.argv.pop(1)
    unittest.main()
