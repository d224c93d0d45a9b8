#!/usr/bin/env python3
"""make bench's run of the suite (suite/scripts/run_suite.py) against a stand-in suite that writes
the record the test chooses: a whole record replaces the one before and is summarised, one that is
not whole leaves the one before, the settings reach the suite as data (a quote in the filter runs
nothing), links planted at the names of the files it writes are not followed, a second run in the
same directory refuses while the first runs, and an interrupted run leaves nothing behind.

    run_suite_test.py [HASHBENCH_BENCHMARKS]   (not needed: the suite is a stand-in)
"""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "suite", "scripts")
sys.path.insert(0, HERE)
from bench_tools_test import made_record  # noqa: E402

NAME = "make bench"
CONSOLE = "the stand-in's console table\n"

# The stand-in suite: writes its arguments and processors to ARGV, then, as MODE says, the record
# RECORD to its --benchmark_out ("whole"; "wrong": the same, with exit code 1, as for a wrong
# result), or none ("none"), or its process id to PID and waits for ever ("hang").
STAND_IN = textwrap.dedent("""\
    #!{python}
    import json, os, sys, time
    mode, out = os.environ["MODE"], [a for a in sys.argv if a.startswith("--benchmark_out=")][0][16:]
    with open(os.environ["ARGV"], "w") as f:
        json.dump({{"argv": sys.argv[1:], "cpus": sorted(os.sched_getaffinity(0))}}, f)
    sys.stdout.write({console!r})
    sys.stdout.flush()
    if mode == "hang":
        with open(out, "w") as f:
            f.write('{{"context": ')  # a record under way
        with open(os.environ["PID"] + ".new", "w") as f:
            f.write(str(os.getpid()))
        os.rename(os.environ["PID"] + ".new", os.environ["PID"])
        while True:
            time.sleep(60)
    if mode in ("whole", "wrong"):
        with open(os.environ["RECORD"]) as f, open(out, "w") as g:
            g.write(f.read())
    sys.exit(1 if mode == "wrong" else 0)
    """)


class RunSuite(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.root = self.temporary.name
        self.build = os.path.join(self.root, "build")
        os.mkdir(self.build)
        self.suite = os.path.join(self.root, "suite")
        with open(self.suite, "w") as f:
            f.write(STAND_IN.format(python=sys.executable, console=CONSOLE))
        os.chmod(self.suite, 0o755)
        self.record = self.file("record.json", json.dumps(made_record()))
        self.before = {"bench.json": "the record before", "bench.txt": "the console before"}
        for name, text in self.before.items():
            self.file(os.path.join("build", name), text)

    def tearDown(self):
        self.temporary.cleanup()

    def file(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def read(self, name):
        with open(os.path.join(self.build, name)) as f:
            return f.read()

    def start(self, mode="whole", settings=(), record=None, **options):
        environment = dict(os.environ, MODE=mode, ARGV=os.path.join(self.root, "argv.json"),
                           PID=os.path.join(self.root, "suite.pid"), RECORD=record or self.record)
        return subprocess.Popen([sys.executable, os.path.join(SCRIPTS, "run_suite.py"), f"--name={NAME}",
                                 *settings, self.build, "--", self.suite], env=environment, cwd=self.root,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **options)

    def run_suite(self, mode="whole", settings=(), record=None):
        run = self.start(mode, settings, record)
        out, err = run.communicate(timeout=60)
        return run.returncode, out, err

    def left(self):
        """What the build directory holds beside the records and the lock."""
        return sorted(set(os.listdir(self.build)) - {"bench.json", "bench.txt", "bench.lock"})

    def test_a_whole_record_replaces_the_one_before_and_the_settings_reach_the_suite_as_data(self):
        cpu = max(os.sched_getaffinity(0))
        flagged = os.path.join(self.root, "flagged")
        cases = [
            # (what, mode, settings, exit code, the first line, the arguments after --progress)
            ("the report's cases and the rounds", "whole", ["--args=--a=1  --b=2", "--verdict-args=--verdict_rounds=3"],
             0, "Running the suite...", ["--a=1", "--b=2", "--report_cases", "--verdict_rounds=3"]),
            ("every case", "whole", ["--bench=full", "--verdict-args=--verdict_rounds=3"], 0,
             "Running the suite...\nEvery case (BENCH=full), about 13 times the benchmarks of a short run",
             ["--verdict_rounds=3"]),
            # Neither the quote nor the $( ) nor the ; may reach a shell.
            ("a filter of shell's characters, pinned", "whole",
             [f"--cpu={cpu}", f"--filter=a'b\"; touch {flagged}; $(touch {flagged}) *", "--args=*"], 0,
             f"Running the suite on processor {cpu} for /a'b\"; touch {flagged}; $(touch {flagged}) */...",
             ["*", f"--benchmark_filter=a'b\"; touch {flagged}; $(touch {flagged}) *"]),
            # A routine that gave a wrong result: its record is whole, kept and summarised; the run fails.
            ("a wrong result", "wrong", [], 1, "Running the suite...", ["--report_cases"]),
        ]
        for what, mode, settings, code, first, expected in cases:
            with self.subTest(what):
                self.file("build/bench.json", "the record before")
                status, out, err = self.run_suite(mode, settings)
                self.assertEqual((status, err), (code, ""), out)
                self.assertTrue(out.startswith(first), out)
                # Every case says what it adds, in four lines after the first; nothing else comes before
                # the summary.
                lines = out.splitlines()[5 if "--bench=full" in settings else 1:]
                self.assertEqual(lines[0], f"{self.build}/bench.json: 200 benchmarks, 3 repetitions each", out)
                with open(self.record) as f:
                    self.assertEqual(self.read("bench.json"), f.read())
                self.assertEqual(self.read("bench.txt"), CONSOLE)
                with open(os.path.join(self.root, "argv.json")) as f:
                    seen = json.load(f)
                self.assertEqual(seen["argv"][0], "--progress")
                out_at = seen["argv"][-2]
                self.assertEqual(seen["argv"][1:-2], expected)
                self.assertRegex(out_at, rf"^--benchmark_out={re.escape(self.build)}/\.suite-run-\w+/bench\.json$")
                self.assertEqual(seen["argv"][-1], "--benchmark_out_format=json")
                if f"--cpu={cpu}" in settings:
                    self.assertEqual(seen["cpus"], [cpu])
                self.assertFalse(os.path.exists(flagged))
                self.assertEqual(self.left(), [])

    def test_a_record_that_is_not_whole_leaves_the_one_before(self):
        record = made_record()
        record["benchmarks"][0]["real_time"] = float("nan")
        cases = [
            # (what, mode, record, the reason)
            ("a time that is not a number", "whole", self.file("nan.json", json.dumps(record)),
             "BM_pascal/1: real_time is nan, not a finite number"),
            ("a record cut short", "whole", self.file("cut.json", json.dumps(made_record())[:40]),
             "not JSON (Unterminated string starting at: line 1 column 27 (char 26))"),
            ("no record at all", "none", None, "cannot read it: No such file or directory"),
        ]
        for what, mode, path, reason in cases:
            with self.subTest(what):
                status, out, err = self.run_suite(mode, record=path)
                self.assertEqual(status, 1, out)
                self.assertEqual(err, f"{NAME}: the suite wrote no whole record (exit 0): {reason}; "
                                      f"{self.build}/bench.json is as it was, {self.build}/bench.txt has the suite's "
                                      f"output\n  {CONSOLE}")
                self.assertEqual(self.read("bench.json"), "the record before")
                self.assertEqual(self.read("bench.txt"), CONSOLE)
                self.assertEqual(self.left(), [])

    def test_links_planted_at_its_names_are_not_followed(self):
        victim = self.file("victim", "not to be written")
        for name in ("bench.json.new", ".suite-run-planted", "bench.json"):
            os.remove(os.path.join(self.build, name)) if name == "bench.json" else None
            os.symlink(victim, os.path.join(self.build, name))
        # And the folder of a run killed outright, which the next run clears.
        os.mkdir(os.path.join(self.build, ".suite-run-killed"))
        self.file("build/.suite-run-killed/bench.json", "half")
        status, out, err = self.run_suite()
        self.assertEqual((status, err), (0, ""), out)
        self.assertFalse(os.path.islink(os.path.join(self.build, "bench.json")))
        with open(self.record) as f:
            self.assertEqual(self.read("bench.json"), f.read())
        # The old name, a link still, is no name the run writes through.
        self.assertEqual(self.left(), ["bench.json.new"])
        # The chart writes beside its PNG in a file of its own too.
        png = os.path.join(self.build, "throughput.png")
        os.symlink(victim, png + ".partial")
        chart = subprocess.run([sys.executable, os.path.join(SCRIPTS, "chart.py"), "--partial",
                                os.path.join(self.build, "bench.json"), png], capture_output=True, text=True)
        self.assertEqual(chart.returncode, 0, chart.stderr)
        self.assertFalse(os.path.islink(png))
        self.assertEqual(self.left(), ["bench.json.new", "throughput.png", "throughput.png.partial"])
        with open(victim) as f:
            self.assertEqual(f.read(), "not to be written")

    def test_one_run_at_a_time_and_an_interrupted_run_leaves_nothing_behind(self):
        first = self.start("hang")
        pid_file = os.path.join(self.root, "suite.pid")
        deadline = time.monotonic() + 60
        while not os.path.exists(pid_file) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(pid_file) as f:
            suite = int(f.read())
        # A second run refuses, whether it asks first (--busy, before make builds) or runs.
        for settings in (["--busy"], []):
            with self.subTest(settings=settings):
                status, out, err = self.run_suite("whole", settings)
                self.assertEqual(status, 1, out)
                self.assertRegex(err, rf"^{NAME}: another run of the suite is under way in {re.escape(self.build)} "
                                      rf"\(process {first.pid}, since \d\d:\d\d:\d\d\); it keeps its "
                                      rf"{re.escape(self.build)}/bench.json and bench.txt whole\. Wait for it to end, "
                                      r"or give another BUILD\.\n$")
        # The first, interrupted: not by the terminal, so it must end its suite itself.
        first.send_signal(signal.SIGINT)
        out, err = first.communicate(timeout=60)
        self.assertEqual((first.returncode, err), (130, f"{NAME}: interrupted; {self.build}/bench.json and "
                                                         f"{self.build}/bench.txt are as they were\n"), out)
        with self.assertRaises(ProcessLookupError):
            os.kill(suite, 0)
        self.assertEqual({name: self.read(name) for name in self.before}, self.before)
        self.assertEqual(self.left(), [])
        self.assertEqual(self.run_suite("whole", ["--busy"]), (0, "", ""))


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        sys.argv.pop(1)
    unittest.main()
