#!/usr/bin/env python3
"""The report check against stand-ins for the suite and the program, whose figures the test
chooses: an honest report passes, also when noise slowed some of its passes, one that skips
work (in every pass or in one), is slower or times the wrong routine fails, and so does a
check that has nothing to compare or figures it cannot trust; bad input (a suite whose output
is no record, a missing program, options that make no sense) is one line and a non-zero exit."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "suite", "scripts", "report_check.py")

# The stand-in suite's routines, nanoseconds per byte roughly this machine's, and its rows (the
# check takes the rows from the suite it is given, so these need not be the real table).
NS_PER_BYTE = {"pascal": 2.8, "CRC32Calc": 2.4, "crc32cfast": 0.5, "isal_crc32": 0.09,
               "zlib_crc32": 0.3, "libdeflate_crc32": 0.1, "CityHash32": 0.22, "CityHash64": 0.08}
LABELS = {"pascal": "pascal", "CRC32Calc": "assembler", "crc32cfast": "crc32cfast",
          "isal_crc32": "libcrc32.dll", "zlib_crc32": "zlib1.dll", "libdeflate_crc32": "libzlib1.dll",
          "CityHash32": "CityHash32", "CityHash64": "CityHash64"}


ROWS = [{"routine": routine, "label": label, "group": None, "bits": 32, "kind": "ours", "reference": "",
         "about": ""} for routine, label in LABELS.items()]
ROWS.append({"routine": "peer", "label": None, "group": None, "bits": 32, "kind": "peer", "reference": "",
             "about": ""})


# The stand-in suite's sizes, as it lists them and measures them.
SIZES = (8192, 16384, 32768, 51200)


def suite_json(error=False):
    benchmarks = []
    for routine, ns in NS_PER_BYTE.items():
        for size in SIZES:
            name = f"BM_{routine}/{size}"
            if error:
                benchmarks.append({"name": name, "run_name": name, "run_type": "iteration",
                                   "error_occurred": True, "error_message": "wrong result"})
                continue
            # Five repetitions, the fastest at the figure NS_PER_BYTE gives, then the aggregates.
            for slowdown in (1.3, 1.0, 1.8, 1.1, 1.2):
                benchmarks.append({"name": name, "run_name": name, "run_type": "iteration",
                                   "real_time": ns * size * slowdown, "cpu_time": ns * size * slowdown,
                                   "time_unit": "ns",
                                   "bytes_per_second": 1e9 / (ns * slowdown)})
            for aggregate, value in (("median", ns * size * 1.2), ("cv", 0.2)):
                benchmarks.append({"name": f"{name}_{aggregate}", "run_name": name,
                                   "run_type": "aggregate", "aggregate_name": aggregate,
                                   "real_time": value, "cpu_time": value, "time_unit": "ns",
                                   "bytes_per_second": 1e9 / (ns * 1.2)})
    return {"context": {"host_name": "test"}, "benchmarks": benchmarks}


def report(sizes, factor):
    """A complete report whose microseconds for 1000 calls in pass P are Factor(routine, P) times
    the suite's best."""
    lines = []
    for p, size in enumerate(sizes):
        lines += [f"Data size = {size} bytes", ""]
        for routine, label in LABELS.items():
            us = round(NS_PER_BYTE[routine] * size * factor(routine, p))
            lines.append(f"{label:>15}  0x00000000  {us:8d}")
        lines += ["-" * 47, ""]
    lines += ["", "Press Enter to exit..."]
    return "".join(line + "\r\n" for line in lines)


def stand_in(directory, name, stdout, exit_code=0, sizes=SIZES, rows=json.dumps(ROWS), hang=False):
    """An executable that prints Stdout and exits with Exit_code; asked for --list-rows, it
    prints Rows, for --list-sizes Sizes. With Hang, it writes its process id to NAME.pid
    and waits for ever instead of measuring."""
    path = os.path.join(directory, name)
    listing = "".join(f"{size}\n" for size in sizes)
    with open(path, "w") as f:
        f.write(textwrap.dedent(f"""\
            #!{sys.executable}
            import os, sys, time
            if sys.argv[1:] == ["--list-rows"]:
                sys.stdout.write({rows!r})
                sys.exit(0)
            if sys.argv[1:] == ["--list-sizes"]:
                sys.stdout.write({listing!r})
                sys.exit(0)
            if {hang}:
                with open({path + ".pid"!r} + ".new", "w") as f:
                    f.write(str(os.getpid()))
                os.rename({path + ".pid"!r} + ".new", {path + ".pid"!r})
                while True:
                    time.sleep(60)
            sys.stdout.buffer.write({stdout.encode()!r})
            sys.exit({exit_code})
            """))
    os.chmod(path, 0o755)
    return path


class ReportCheck(unittest.TestCase):
    def check(self, sizes=(20000, 40000, 51200), factor=lambda routine, p: 1.0, suite_error=False,
              program_exit=0, suite_sizes=SIZES, suite_output=None, program=None, arguments=(),
              suite_rows=json.dumps(ROWS), suite_hangs=False):
        with tempfile.TemporaryDirectory() as directory:
            output = json.dumps(suite_json(suite_error)) if suite_output is None else suite_output
            suite = stand_in(directory, "suite", output, sizes=suite_sizes, rows=suite_rows, hang=suite_hangs)
            program = program or stand_in(directory, "program", report(sizes, factor), program_exit)
            run = subprocess.run([sys.executable, CHECK, suite, program, "--passes", "3", "--runs", "2", *arguments],
                                 capture_output=True, text=True)
            return run.returncode, run.stdout + run.stderr

    def test_many_passes_stay_within_the_console_width(self):
        code, output = self.check(sizes=tuple(range(16400, 51200, 1200)))
        self.assertEqual(code, 0, output)
        self.assertIn("58 passes of 16,400 to 50,000 bytes in 2 runs", output)
        # A line as each round ends, the passes counted so far: 29 a run.
        self.assertRegex(output, r"until 3 passes\nof 16,384 bytes or more:\n  round 1: 29 passes in \d+ s\n"
                                 r"  round 2: 58 passes in \d+ s\n")
        self.assertEqual([line for line in output.splitlines() if len(line) > 120], [], output)

    def test_cases(self):
        cases = [
            # (what, arguments, exit code, text in the output)
            ("honest", {}, 0, "every row agrees"),
            ("honest, one pass of three slowed by a noisy spell, another a little",
             {"factor": lambda r, p: {0: 1.9, 1: 1.1}.get(p, 1.0)}, 0, "every row agrees"),
            ("a row slowed in every pass", {"factor": lambda r, p: 1.7 if r == "zlib_crc32" else 1.0}, 1,
             "zlib1.dll    1.70  DISAGREES"),
            ("skips the work", {"factor": lambda r, p: 0.001}, 1, "DISAGREES"),
            ("does 600 of its 1000 calls", {"factor": lambda r, p: 0.6}, 1, "DISAGREES"),
            ("skips the work in one pass", {"factor": lambda r, p: 0.001 if (r, p) == ("CityHash64", 2) else 1.0}, 1,
             "CityHash64    1.00  DISAGREES"),
            ("times the wrong routine", {"factor": lambda r, p: NS_PER_BYTE["pascal"] / NS_PER_BYTE[r]
                                         if r == "crc32cfast" else 1.0}, 1, "crc32cfast    5.60  DISAGREES"),
            ("no pass of 16 KB or more", {"sizes": (100, 16383)}, 1, "nothing to compare"),
            ("the suite found a wrong routine", {"suite_error": True}, 1, "cannot be trusted"),
            ("the program fails", {"program_exit": 1}, 1, "exited with 1"),
            # The sizes the suite lists, not a list of the check's own, decide what it measures.
            ("the suite measures no size above the passes", {"suite_sizes": (8192, 16384, 32768)}, 1,
             "do not bracket the passes of 16384 to 51200 bytes"),
            ("the suite lists no sizes", {"suite_sizes": ()}, 1, "lists no sizes"),
            # Bad input: one line, never a traceback.
            ("the suite's output is no record", {"suite_output": "[]"}, 1,
             "suite: not a whole record of the suite: a list, not an object\n"),
            ("no program at the path", {"program": "/nonexistent/hashbench"}, 1,
             "report_check: /nonexistent/hashbench is not a program that can be run\n"),
            ("no pass to compare", {"arguments": ("--passes", "0")}, 2,
             "report_check.py: argument --passes: '0' is not a whole number of 1 or more (--help shows the usage)\n"),
            ("a factor below 1", {"arguments": ("--factor", "0.5")}, 2,
             "argument --factor: '0.5' is not a number of 1 or more"),
            ("a processor below 0", {"arguments": ("--cpu", "-1")}, 2,
             "report_check.py: argument --cpu: '-1' is not a whole number of 0 or more (--help shows the usage)\n"),
            ("rows that are a number", {"suite_rows": "7"}, 1,
             "suite --list-rows: not the suite's rows: its rows (--list-rows) are not a list of objects\n"),
            ("rows without a kind", {"suite_rows": json.dumps([dict(ROWS[0], kind=None)])}, 1,
             "suite --list-rows: not the suite's rows: its row 'pascal' has kind null, not a string\n"),
            ("rows that are not JSON", {"suite_rows": "pascal"}, 1,
             "suite --list-rows: not the suite's rows: Expecting value: line 1 column 1 (char 0)\n"),
            # A suite that never ends is stopped at the time limit.
            ("a suite that never ends", {"suite_hangs": True, "arguments": ("--timeout", "1")}, 1,
             "suite did not finish within 1 s; it was stopped\n"),
            ("a record with a time that is not a number", {"suite_output": json.dumps(suite_json()).replace(
                '"real_time": 22937.6', '"real_time": NaN', 1)}, 1,
             "suite: not a whole record of the suite: BM_pascal/8192: real_time is nan, not a finite number\n"),
        ]
        for what, arguments, exit_code, text in cases:
            with self.subTest(what):
                code, output = self.check(**arguments)
                self.assertEqual(code, exit_code, output)
                self.assertIn(text, output)
                self.assertNotIn("Traceback", output)

    def test_an_interrupt_stops_the_program_under_way_and_says_so(self):
        with tempfile.TemporaryDirectory() as directory:
            suite = stand_in(directory, "suite", "", hang=True)
            program = stand_in(directory, "program", report((51200,), lambda r, p: 1.0))
            check = subprocess.Popen([sys.executable, CHECK, suite, program], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
            deadline = time.monotonic() + 60
            while not os.path.exists(suite + ".pid") and time.monotonic() < deadline:
                time.sleep(0.05)
            with open(suite + ".pid") as f:
                pid = int(f.read())
            check.send_signal(signal.SIGINT)  # to the check alone: it must end the suite itself
            out, err = check.communicate(timeout=60)
            self.assertEqual((check.returncode, err), (130, "report_check: interrupted\n"), out)
            with self.assertRaises(ProcessLookupError):
                os.kill(pid, 0)


if __name__ == "__main__":
    unittest.main()
