#!/usr/bin/env python3
"""The suite's cycles per byte and its yardsticks, from a short run of the suite itself: every
run carries the core's clock and cycles per byte that agree with its own processor time and size,
the one-stream CRC-32C instruction is no faster than its latency allows, and the yardsticks are
in the rows where the processor has what they need.

    suite_counters_test.py HASHBENCH_BENCHMARKS
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

SUITE = None  # the executable, from the command line
# Both offsets the suite runs, at 1 byte too: cycles per byte are per byte of the size, and a
# figure taken over size + offset would be 4 times too small at 1 byte from offset 3.
FILTER = "^BM_(ref_crc32c_instruction|ref_read_limit|crc32cfast)(_latency)?(/off3)?/(1|64|51200)$"


def cpu_flags():
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("flags"):
                return set(line.split(":", 1)[1].split())
    return set()


class Counters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as directory:
            out = os.path.join(directory, "record.json")
            cls.console = subprocess.run([SUITE, "--benchmark_filter=" + FILTER, "--benchmark_min_time=0.01",
                                          "--benchmark_repetitions=3", "--benchmark_out=" + out,
                                          "--benchmark_out_format=json"], check=True, capture_output=True,
                                         text=True).stdout
            with open(out) as record:
                cls.record = json.load(record)
        cls.rows = json.loads(subprocess.run([SUITE, "--list-rows"], check=True, capture_output=True,
                                             text=True).stdout)

    def test_yardsticks_are_rows_where_the_processor_has_them(self):
        rows = {row["routine"]: row for row in self.rows}
        self.assertEqual((rows["ref_read_limit"]["family"], rows["ref_read_limit"]["kind"]), (None, "reference"))
        self.assertEqual("ref_crc32c_instruction" in rows, "sse4_2" in cpu_flags())
        if "ref_crc32c_instruction" in rows:
            row = rows["ref_crc32c_instruction"]
            self.assertEqual((row["family"], row["kind"], row["bits"]), ("CRC-32C", "reference", 32))

    def test_context_names_the_vector_width_that_cpuinfo_gives(self):
        flags = cpu_flags()
        want = ("AVX-512, 512-bit" if "avx512f" in flags else "AVX2, 256-bit" if "avx2" in flags
                else "SSE2, 128-bit")
        self.assertEqual(self.record["context"]["vector_width"], want)
        self.assertIn(f"vector_width: {want}", self.console)

    def test_context_names_the_clock_and_how_it_was_measured(self):
        context = self.record["context"]
        self.assertGreater(float(context["core_clock_ghz"]), 0.3)
        self.assertLess(float(context["core_clock_ghz"]), 10)
        self.assertIn("dependent", context["core_clock"])

    # Cycles per byte is the run's processor time per iteration (what bytes_per_second is made
    # from too) at the run's clock, over its size: computed here from the record's own figures.
    def test_every_run_has_its_clock_and_cycles_per_byte(self):
        runs = [b for b in self.record["benchmarks"] if b["run_type"] == "iteration"]
        self.assertEqual(len(runs), 3 * len({b["run_name"] for b in runs}))
        self.assertEqual({"off3" in run["name"] for run in runs}, {False, True})
        for run in runs:
            with self.subTest(run=run["name"], repetition=run["repetition_index"]):
                self.assertEqual(run["time_unit"], "ns")
                self.assertGreater(run["core_ghz"], 0.3)
                self.assertLess(run["core_ghz"], 10)
                size = int(run["name"].rsplit("/", 1)[1])
                self.assertAlmostEqual(run["cycles_per_byte"] / (run["cpu_time"] * run["core_ghz"] / size), 1,
                                       places=9)
        aggregates = [b for b in self.record["benchmarks"] if b["run_type"] == "aggregate"]
        self.assertTrue(aggregates)
        for aggregate in aggregates:
            with self.subTest(aggregate=aggregate["name"]):
                self.assertIn("core_ghz", aggregate)
                self.assertIn("cycles_per_byte", aggregate)

    # Cycles per byte are a count, not a time: the console's table gives them no unit.
    def test_console_shows_cycles_per_byte_as_a_number(self):
        shown = re.findall(r"^BM_ref_read_limit/64 .* core_ghz=([\d.]+) cycles_per_byte=(\S+)$", self.console, re.M)
        self.assertEqual(len(shown), 3, self.console)
        for ghz, cycles in shown:
            self.assertRegex(cycles, r"^[\d.]+m?$")

    # Each crc32 waits for the previous one's result: 3 cycles for 8 bytes on every x86-64 that
    # has it, so 0.375 cycles per byte at best. A clock that read low would go below.
    def test_one_stream_of_the_instruction_is_bound_by_its_latency(self):
        if "sse4_2" not in cpu_flags():
            self.skipTest("no SSE4.2 here")
        for run in self.record["benchmarks"]:
            if (run["run_type"] == "iteration" and run["run_name"].startswith("BM_ref_crc32c_instruction")
                    and run["run_name"].endswith("/51200")):
                with self.subTest(run=run["name"]):
                    self.assertGreater(run["cycles_per_byte"], 0.375 / 1.25)


if __name__ == "__main__":
    SUITE = sys.argv.pop(1)
    unittest.main()
