#!/usr/bin/env python3
"""The suite's side-by-side mode from a short real run: its table has a line per size and routine
in the order asked for, each later routine's ratio over the first, and a bad option or an unknown
routine is an error with exit status 1 and no table; a table that cannot be written (a full disk,
a pipe without a reader, a closed descriptor) is one line and status 1, not a silent success or a
death by SIGPIPE.

    paired_test.py HASHBENCH_BENCHMARKS
"""

import os
import re
import subprocess
import sys
import unittest

SUITE = None  # the executable, from the command line


def run(*args):
    return subprocess.run([SUITE, *args], capture_output=True, text=True)


class Paired(unittest.TestCase):
    def test_a_line_per_size_and_routine_with_the_ratio_over_the_first(self):
        done = run("--paired=crc32cfast,ref_read_limit,CityHash64", "--paired_sizes=16384,64",
                   "--paired_rounds=5", "--paired_batch_us=20", "--paired_content=random", "--paired_offset=3")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        for line in lines:
            self.assertLessEqual(len(line), 120, line)
        self.assertIn("5 rounds over random bytes at 3 from a 64-byte boundary", lines[0])
        # Five rounds: no 95% interval exists, so the whole range, at 1 - 2/32.
        self.assertIn("the ratios ranked 1 and 5 of 5 (93.8% for the median", lines[3])
        self.assertEqual(lines[5].split(), ["size", "routine", "ns", "per", "call", "ratio", "interval", "faster"])
        rows = [line.split() for line in lines[6:]]
        self.assertEqual([(r[0], r[1]) for r in rows],
                         [(s, n) for s in ("16384", "64") for n in ("crc32cfast", "ref_read_limit", "CityHash64")])
        for r in rows:
            self.assertGreater(float(r[2]), 0)
            if r[1] == "crc32cfast":
                self.assertEqual(len(r), 3)
                continue
            median, low, high = float(r[3]), float(r[4]), float(r[6])
            self.assertEqual((r[5], r[8], r[9]), ("to", "of", "5"))
            self.assertLessEqual(low, median)
            self.assertLessEqual(median, high)
            self.assertLessEqual(int(r[7]), 5)
        # The read limit takes a tenth of CRC-32C's table loop over 16 KB, or less: the ratio is the
        # later routine over the first, never the other way round.
        self.assertLess(float(rows[1][3]), 0.5)
        self.assertGreater(float(rows[1][7]), 0)

    def test_the_reports_labels_name_their_routines_too(self):
        done = run("--paired=libcrc32.dll,assembler,zlib_crc32", "--paired_sizes=64", "--paired_rounds=3",
                   "--paired_batch_us=5")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([line.split()[1] for line in done.stdout.splitlines()[6:]],
                         ["libcrc32.dll", "assembler", "zlib_crc32"])

    def test_bad_options_and_unknown_routines_are_errors(self):
        for args, message in [
            (["--paired=crc32cfast,no_such_routine"], 'no routine "no_such_routine" in the suite'),
            (["--paired=crc32cfast"], "--paired takes two routines or more"),
            (["--paired=crc32cfast,CityHash64", "--paired_rounds=0"], "--paired_rounds takes 1 to"),
            (["--paired=crc32cfast,CityHash64", "--paired_sizes=64,1k"], "--paired_sizes takes sizes"),
            (["--paired=crc32cfast,CityHash64", "--paired_content=ones"], "unknown option with --paired"),
            (["--paired=crc32cfast,CityHash64", "--benchmark_filter=x"], "unknown option with --paired"),
        ]:
            done = run(*args)
            self.assertEqual(done.returncode, 1, args)
            self.assertEqual(done.stdout, "", args)
            self.assertRegex(done.stderr, "^hashbench_benchmarks: " + re.escape(message), args)

    def test_a_table_that_cannot_be_written_is_one_line_and_status_1(self):
        def no_reader():
            read, write = os.pipe()
            os.close(read)
            return write

        args = [SUITE, "--paired=crc32cfast,CityHash64", "--paired_sizes=64,1024", "--paired_rounds=3"]
        for what, output, reason in (("a full disk", lambda: os.open("/dev/full", os.O_WRONLY), "No space left on device"),
                                     ("a pipe without a reader", no_reader, "Broken pipe"),
                                     ("a closed descriptor", lambda: None, "Bad file descriptor")):
            with self.subTest(what):
                descriptor = output()
                try:
                    # The child's SIGPIPE as a shell leaves it, ending a process that does not ask otherwise.
                    done = subprocess.run(args, stdout=descriptor if descriptor is not None else subprocess.DEVNULL,
                                          stderr=subprocess.PIPE, text=True,
                                          preexec_fn=None if descriptor is not None else lambda: os.close(1))
                finally:
                    if descriptor is not None:
                        os.close(descriptor)
                self.assertEqual((done.returncode, done.stderr),
                                 (1, f"hashbench_benchmarks: cannot write to standard output: {reason}\n"))


if __name__ == "__main__":
    SUITE = sys.argv.pop(1)
    unittest.main()
