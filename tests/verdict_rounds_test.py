#!/usr/bin/env python3
"""The suite's own side of the verdicts, from short real runs: its rounds cover every family and
range of sizes with the family's routines and the read limit, the ranges meeting from 1 byte to
past the last-level cache that the system names, the summary makes a line of each, --report_cases
runs the report's calls of every routine and nothing else, the record names the caches as sysfs
does, each row's family agrees with its result's width and its reference, and bad settings and
memory that cannot be had are errors with exit status 1.

    verdict_rounds_test.py HASHBENCH_BENCHMARKS
"""

import json
import os
import re
import resource
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SUMMARY = os.path.join(HERE, "..", "suite", "scripts", "summary.py")
SUITE = None  # the executable, from the command line


def caches():
    """Processor 0's data and unified caches as sysfs lists them: [(level, type, bytes)]."""
    found = []
    base = "/sys/devices/system/cpu/cpu0/cache"
    for index in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        if not index.startswith("index"):
            continue
        with open(f"{base}/{index}/level") as level, open(f"{base}/{index}/type") as kind, \
                open(f"{base}/{index}/size") as size:
            text = size.read().strip()
            bytes_ = int(text.rstrip("KMG")) * {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}.get(text[-1], 1)
            found.append((int(level.read()), kind.read().strip(), bytes_))
    return [c for c in found if c[1] != "Instruction"]


CACHES = caches()
LAST = max((c for c in CACHES), key=lambda c: (c[0], c[2]))[2] if CACHES else 32 << 20
# The sizes past 64 KB: by fours from 256 KB until one is at least twice the last-level cache.
PAST = [256 << 10]
while PAST[-1] < 2 * LAST:
    PAST.append(4 * PAST[-1])
# The verdicts' ranges, meeting, and the sizes the rounds time in each: in the last-level cache
# those past 64 KB up to its half and 4 MB, beyond it the parts of 1 and 4 MB from memory.
RANGES = {(1, 128): [1, 4, 16, 64, 128], (129, 8192): [256, 1024, 4096, 8192],
          (8193, 65536): [16384, 51200, 65536],
          (65537, LAST): [s for s in PAST if s <= min(LAST // 2, 4 << 20)],
          (LAST + 1, None): [1 << 20, 4 << 20]}
MODES = {(LAST + 1, None): "stream"}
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
                         [(family, low, high, MODES.get((low, high), "throughput")) for family in families
                          for low, high in RANGES]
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
                self.assertEqual(entry["sizes"], RANGES[entry["low"], entry["high"]] if entry["mode"] != "latency"
                                 else [1, 4, 16, 64])
                self.assertEqual(entry["rounds"], 3)
                self.assertIsInstance(entry["memory_bound"], list)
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
                 if re.match(f"  ({'|'.join(map(re.escape, families))}) +(\\d+ (B |KB )?to |over )", line)]
        self.assertEqual(len(lines), len(RANGES) * len(families) + len(LATENCY_FAMILIES), summary.stdout)
        self.assertIn("\nDependent calls, each one's start waiting for the previous one's result", summary.stdout)
        self.assertIn("Ceiling check: ", summary.stdout)

    def test_each_routine_is_named_by_what_one_installs_and_calls(self):
        with open(self.path) as f:
            sets = json.load(f)["verdicts"]["sets"]
        titles = {}
        for entry in sets:
            titles.update(zip(entry["routines"], entry["titles"]))
        expected = {"isal_crc32": "Intel ISA-L crc32_gzip_refl (libisal-dev; the report's libcrc32.dll)",
                    "libdeflate_crc32": "libdeflate libdeflate_crc32 (libdeflate-dev; the report's libzlib1.dll)",
                    "CRC32Calc": "CRC32Calc (ours, checksums/CRC32.h; the report's assembler)",
                    "pascal": "pascal (ours, bench/Rows.h)",
                    "crc32cfast": "crc32cfast (ours, checksums/crc32cfast.h)",
                    "isal_crc32_iscsi": "Intel ISA-L crc32_iscsi (libisal-dev)",
                    "XXH3_64bits": "xxHash XXH3_64bits (libxxhash-dev)",
                    "abseil_CityHash64": "abseil absl::hash_internal::CityHash64 (libabsl-dev)",
                    "ref_read_limit": "ref_read_limit"}
        for routine, title in expected.items():
            if routine in titles:  # a peer left out by the build has none
                self.assertEqual(titles[routine], title)
        self.assertIn("isal_crc32", titles)

    def test_report_cases_are_the_reports_calls_of_every_routine(self):
        listed = run("--report_cases", "--benchmark_list_tests")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        # 1, 4, ... 65536, the report's largest and the suite's largest, past the last-level cache
        sizes = [4 ** k for k in range(9)] + [51200, PAST[-1]]
        self.assertEqual(sorted(listed.stdout.split()), sorted(f"BM_{r['routine']}/{s}" for r in self.rows for s in sizes))

    def test_the_record_names_the_caches_and_goes_past_the_last(self):
        with open(self.path) as f:
            context = json.load(f)["context"]
        names = ", ".join(f"L{level}{'d' if kind == 'Data' else ''} {size >> 20} MiB" if size % (1 << 20) == 0
                          else f"L{level}{'d' if kind == 'Data' else ''} {size >> 10} KiB" for level, kind, size in CACHES)
        self.assertEqual(context["cache_sizes"], names or "unknown")
        self.assertEqual(context["last_level_cache_bytes"], str(LAST if CACHES else 0))
        sizes = [int(s) for s in context["hashbench_sizes"].split(",")]
        self.assertEqual(sizes, [1, 4, 16, 64, 128, 256, 1024, 4096, 8192, 16384, 51200, 65536] + PAST)
        self.assertGreaterEqual(sizes[-1], 2 * LAST)
        self.assertGreaterEqual(int(context["stream_buffer_bytes"]), 4 * LAST)
        listed = run("--benchmark_list_tests", "--benchmark_filter=^BM_XXH64/stream/")
        self.assertEqual(listed.stdout.split(), [f"BM_XXH64/stream/{s}" for s in PAST])

    def test_memory_that_cannot_be_had_is_one_line_before_any_figure(self):
        # An address space of 160 MB: room for the program, not for its 128 MB and 64 MB buffers.
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (160 << 20, 160 << 20))
        done = subprocess.run([SUITE, "--benchmark_filter=^BM_pascal/1$"], capture_output=True, text=True,
                              preexec_fn=limited)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertRegex(done.stderr, r"^hashbench_benchmarks: cannot have \d+ MiB of memory for the (streaming "
                                      r"mode's buffer|largest size)[^\n]*\n$")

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
