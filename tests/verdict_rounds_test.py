#!/usr/bin/env python3
"""The suite's own side of the verdicts, from short real runs: its rounds cover every family and
range of sizes with the family's routines and the read limit, the summary makes a line of each,
--report_cases runs the report's calls of every routine and nothing else, each row's family agrees
with its result's width and its reference, and bad settings are errors with exit status 1.

    verdict_rounds_test.py HASHBENCH_BENCHMARKS
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SUMMARY = os.path.join(HERE, "..", "suite", "scripts", "summary.py")
SUITE = None  # the executable, from the command line
# The verdicts' ranges and the suite's sizes in each.
RANGES = {(1, 64): [1, 4, 16, 64], (256, 4096): [256, 1024, 4096], (16384, 65536): [16384, 51200, 65536]}
# The families whose dependent calls are judged too, at 1 to 64 bytes: a hash table's short keys.
LATENCY_FAMILIES = ["32-bit hashes", "64-bit hashes"]
# What each reference computes: a row checked against it is of that family and width.
REFERENCES = {"CRC-32 bit by bit": ("CRC-32", 32), "CRC-32C bit by bit": ("CRC-32C", 32),
              "abseil's CityHash32": ("32-bit hashes", 32), "our CityHash32": ("32-bit hashes", 32),
              "abseil's CityHash64": ("64-bit hashes", 64), "our CityHash64": ("64-bit hashes", 64),
              "the read limit's fold byte by byte": (None, 64)}
# Each peer's family and the width of its result, as its project defines the function: a row that
# declared another (XXH32 as a 64-bit hash, its result widened) would compete in the wrong family.
PEERS = {"abseil_CityHash32": ("32-bit hashes", 32), "abseil_CityHash64": ("64-bit hashes", 64),
         "isal_crc32_iscsi": ("CRC-32C", 32), "XXH32": ("32-bit hashes", 32), "XXH64": ("64-bit hashes", 64),
         "XXH3_64bits": ("64-bit hashes", 64), "XXH3_64bits_inline": ("64-bit hashes", 64),
         "farmhash_Hash32": ("32-bit hashes", 32), "farmhash_Hash64": ("64-bit hashes", 64),
         "MurmurHash3_x86_32": ("32-bit hashes", 32), "MurmurHash3_x64_128": ("64-bit hashes", 64),
         "MetroHash64": ("64-bit hashes", 64), "HighwayHash64": ("64-bit hashes", 64)}


CEILING_BEATEN = "hashbench_benchmarks: a routine beat the read limit beyond the interval (the ceiling check)\n"


def run(*args):
    return subprocess.run([SUITE, *args], capture_output=True, text=True)


class VerdictRounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = json.loads(run("--list-rows").stdout)
        cls.directory = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.directory.name, "record.json")
        # Three blocks: one before the benchmarks' runs, one half way through them, one after them.
        cls.done = run("--verdict_rounds=3", "--verdict_batch_us=5", "--verdict_blocks=3",
                       "--benchmark_filter=^BM_pascal/(1|4|16|64)$", "--benchmark_min_time=0.1",
                       f"--benchmark_out={cls.path}")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def test_rounds_cover_every_family_and_range_with_its_routines_and_the_read_limit(self):
        # Three rounds make an interval of the whole range (75%): a routine may beat the read limit
        # at 1 byte in them, and then the suite says so and exits 1, its record whole.
        self.assertIn((self.done.returncode, self.done.stderr), [(0, ""), (1, CEILING_BEATEN)], self.done.stderr)
        with open(self.path) as f:
            record = json.load(f)
        # The verdicts as data beside Google Benchmark's own, not text in its context.
        self.assertNotIn("verdict_rounds", record["context"])
        rounds = record["verdicts"]
        self.assertEqual((rounds["rounds"], rounds["rank"], rounds["batch_us"]), (3, 1, 5))
        families = []
        for row in self.rows:
            if row["family"] is not None and row["family"] not in families:
                families.append(row["family"])
        self.assertEqual([(s["family"], s["low"], s["high"], s["mode"]) for s in rounds["sets"]],
                         [(family, low, high, "throughput") for family in families for low, high in RANGES]
                         + [(family, 1, 64, "latency") for family in LATENCY_FAMILIES])
        # One round a block, the blocks apart by the benchmarks' runs: four of at least half of
        # 0.1 s each, two of them before the second block and two before the third.
        self.assertEqual(rounds["blocks"], [1, 1, 1])
        starts = rounds["block_starts_s"]
        self.assertEqual(starts[0], 0)
        self.assertGreater(starts[1] - starts[0], 0.1, starts)
        self.assertGreater(starts[2] - starts[1], 0.1, starts)
        self.assertGreaterEqual(rounds["span_s"], starts[2])
        busy = rounds["busy"]
        self.assertGreater(busy["processors"], 0)
        for share in ("waited", "machine"):
            self.assertTrue(0 <= busy[share] <= 1, busy)
        for entry in rounds["sets"]:
            with self.subTest(family=entry["family"], low=entry["low"]):
                self.assertEqual(entry["sizes"], RANGES[entry["low"], entry["high"]])
                self.assertEqual(entry["routines"], [r["routine"] for r in self.rows if r["family"] == entry["family"]
                                                     and r["kind"] != "reference"] + ["ref_read_limit"])
                self.assertEqual(len(entry["ns"]), 3)
                for row in entry["ns"]:
                    self.assertEqual([len(times) for times in row], [len(entry["sizes"])] * len(entry["routines"]))
                    self.assertTrue(all(t > 0 for times in row for t in times), row)
                others = set(entry["routines"]) - {"ref_read_limit"}
                self.assertIn(entry["fastest"], others)
                judged = [r["routine"] for r in entry["ties"]] + ([entry["next"]["routine"]] if entry["next"] else [])
                self.assertLessEqual(set(judged), others - {entry["fastest"]})
                self.assertGreater(entry["gbps"], 0)
        summary = subprocess.run([sys.executable, SUMMARY, self.path], capture_output=True, text=True)
        # The suite printed its verdicts after its table, and the summary prints them as they are.
        self.assertTrue(self.done.stdout.endswith("\n".join(rounds["lines"]) + "\n"), self.done.stdout[-2000:])
        self.assertIn("\n".join(rounds["lines"]) + "\n", summary.stdout)
        lines = [line for line in summary.stdout.splitlines()
                 if re.match(f"  ({'|'.join(map(re.escape, families))}) +\\d+ (B |KB )?to ", line)]
        self.assertEqual(len(lines), 3 * len(families) + len(LATENCY_FAMILIES), summary.stdout)
        self.assertIn("\nDependent calls, each one's start waiting for the previous one's result", summary.stdout)
        self.assertIn("Ceiling check: ", summary.stdout)

    def test_report_cases_are_the_reports_calls_of_every_routine(self):
        listed = run("--report_cases", "--benchmark_list_tests")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        sizes = [4 ** k for k in range(9)] + [51200]  # the suite's: 1, 4, ... 65536 and the report's largest
        self.assertEqual(sorted(listed.stdout.split()), sorted(f"BM_{r['routine']}/{s}" for r in self.rows for s in sizes))

    def test_each_rows_family_agrees_with_its_width_and_reference(self):
        for row in self.rows:
            with self.subTest(row["routine"]):
                if row["reference"] in REFERENCES:
                    self.assertEqual((row["family"], row["bits"]), REFERENCES[row["reference"]])
                else:  # a peer checked against its project's known answers
                    self.assertEqual(row["reference"], "its project's known answers")
                if row["kind"] == "peer":
                    self.assertIn(row["routine"], PEERS, "a peer without its line in PEERS")
                    self.assertEqual((row["family"], row["bits"]), PEERS[row["routine"]])

    def test_bad_settings_are_errors(self):
        for args, message in [
            (["--verdict_rounds=x"], "--verdict_rounds=x takes a whole number"),
            (["--verdict_rounds=100001"], "--verdict_rounds=100001 takes a whole number"),
            (["--verdict_batch_us=0"], "--verdict_batch_us=0 takes a whole number"),
            (["--verdict_blocks=0"], "--verdict_blocks=0 takes a whole number"),
            (["--report_cases", "--benchmark_filter=x"], "--report_cases chooses the benchmarks itself"),
        ]:
            with self.subTest(args=args):
                done = run(*args)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.startswith("hashbench_benchmarks: " + message), done.stderr)


if __name__ == "__main__":
    SUITE = sys.argv.pop(1)
    unittest.main()
