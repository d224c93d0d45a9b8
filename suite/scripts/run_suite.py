#!/usr/bin/env python3
"""Runs the suite for `make bench` and `make bench-win32`, one run at a time in a build directory:

    run_suite.py [--name NAME] [--what WORDS] [--cpu N] [--filter RE] [--bench short|full] [--args WORDS]
                 [--verdict-args WORDS] [--report-check HASHBENCH] DIR -- SUITE...
    run_suite.py --busy DIR

Holds DIR/bench.lock while it runs, so that a second run in DIR refuses (one line, exit code 1)
and leaves this one's output whole; --busy only says whether one is under way. SUITE (a command)
runs with the settings into a folder made afresh in DIR, never through a name or link already
there; its record becomes DIR/bench.json only when the record check passes it
(record_check.py), else the one before stays, and its console (context and table) becomes
DIR/bench.txt. Then, when the suite found nothing wrong, the report check with --report-check, and
the summary of DIR/bench.json. An interrupted run leaves nothing behind: DIR/bench.json and
DIR/bench.txt stay as they were. The settings are data, their words split at white space and
never read by a shell: the filter is one argument, whatever its characters.

Exit code: the summary's when it fails, else the suite's, else the report check's; 1 when the
record was not whole or DIR is busy; 130 (143, 129) when ended by SIGINT (SIGTERM, SIGHUP).
"""

import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import record_check  # noqa: E402
import suite_results  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LOCK = "bench.lock"
FOLDER = ".suite-run-"  # the prefix of a run's own folder in DIR
GRACE = 2  # seconds a program under way has to end by an interrupt of its own before it is ended
# What every case (BENCH=full) adds, said before it runs.
FULL_SAYS = ("Every case (BENCH=full), about 13 times the benchmarks of a short run: beside the report's calls",
             "  (independent calls over zero bytes at an aligned start), dependent calls (the latency mode), random",
             "  bytes, offset 3 and every size past the caches, into the record and the console table (bench.json and",
             "  bench.txt); the tables and verdicts below read what a short run reads.")


class Ended(Exception):
    """The run was ended by a signal."""

    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


def ended(signum, _frame):
    raise Ended(signum)


def processor(text):
    """--cpu: a processor's number, or nothing."""
    return None if text == "" else suite_results.bounded(int, 0)(text)


def arguments():
    parser = suite_results.Arguments(description=__doc__.split("\n\n")[0])
    parser.add_argument("--name", default="run_suite", help="what the lines say they come from")
    parser.add_argument("--what", default="the suite", help="what runs, in its first line")
    parser.add_argument("--busy", action="store_true", help="only say whether DIR has a run under way")
    parser.add_argument("--cpu", type=processor, help="the processor to pin the suite to")
    parser.add_argument("--filter", default="", help="the benchmarks to run, a regular expression (no rounds)")
    parser.add_argument("--bench", default="short", type=lambda t: t or "short", choices=("short", "full"),
                        help="short: the report's cases; full: every case")
    parser.add_argument("--args", default="", help="the suite's settings")
    parser.add_argument("--verdict-args", default="", help="the settings of the verdicts' rounds")
    parser.add_argument("--report-check", metavar="HASHBENCH", help="the report program to check")
    parser.add_argument("directory", metavar="DIR")
    parser.add_argument("suite", nargs="*", metavar="SUITE")
    args = parser.parse_args()
    if not args.busy and not args.suite:
        parser.error("no suite to run (after DIR and --)")
    return args


def lock(args):
    """Takes DIR's lock, or exits with a line naming the run that holds it. The lock is held by
    every program started with it, so that a run whose script was killed still keeps the next out
    while its suite finishes."""
    path = os.path.join(args.directory, LOCK)
    try:
        os.makedirs(args.directory, exist_ok=True)
        descriptor = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW, 0o644)
    except OSError as e:
        sys.exit(f"{args.name}: cannot lock {path}: {e.strerror or e}")
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        holder = os.pread(descriptor, 200, 0).decode(errors="replace").strip() or "its process unknown"
        sys.exit(f"{args.name}: another run of the suite is under way in {args.directory} ({holder}); it keeps "
                 f"its {args.directory}/bench.json and bench.txt whole. Wait for it to end, or give another BUILD.")
    os.ftruncate(descriptor, 0)
    os.pwrite(descriptor, f"process {os.getpid()}, since {time.strftime('%H:%M:%S')}".encode(), 0)
    return descriptor


def clear_leftovers(directory):
    """The folders of runs that were killed outright (SIGKILL): under the lock none is under way."""
    for name in os.listdir(directory):
        if name.startswith(FOLDER):
            path = os.path.join(directory, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path, ignore_errors=True)
            else:
                os.remove(path)


def suite_command(args, record):
    command = ([] if args.cpu is None else ["taskset", "-c", str(args.cpu)]) + args.suite
    command += ["--progress", *args.args.split()]
    if args.filter:
        command.append(f"--benchmark_filter={args.filter}")
    else:
        command += ([] if args.bench == "full" else ["--report_cases"]) + args.verdict_args.split()
    return command + [f"--benchmark_out={record}", "--benchmark_out_format=json"]


def finish(child):
    """Waits for Child, under way when the run was ended: one that the terminal's interrupt reached
    too ends by it within GRACE; otherwise it is ended."""
    if child is None or child.poll() is not None:
        return
    try:
        child.wait(GRACE)
    except subprocess.TimeoutExpired:
        child.terminate()
        try:
            child.wait(GRACE)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


def script(name, *options):
    return [sys.executable, os.path.join(HERE, name), *options]


def main():
    args = arguments()
    if args.busy:
        os.close(lock(args))  # held only for the asking
        return 0
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, ended)
    held = lock(args)
    directory = args.directory
    json_path, text_path = os.path.join(directory, "bench.json"), os.path.join(directory, "bench.txt")
    clear_leftovers(directory)
    where = (f" on processor {args.cpu}" if args.cpu is not None else "") + \
            (f" for /{args.filter}/" if args.filter else "")
    print(f"Running {args.what}{where}...", flush=True)
    if args.bench == "full" and not args.filter:
        print("\n".join(FULL_SAYS), flush=True)
    step = {"child": None, "ours": False}  # the program under way; whether it is a script of ours
    folder, kept = None, False

    def wait(command, ours, **options):
        try:
            step["child"] = subprocess.Popen(command, stdin=subprocess.DEVNULL, **options)
        except OSError as e:
            sys.exit(f"{args.name}: cannot run {command[0]}: {e.strerror or e}")
        step["ours"] = ours
        code = step["child"].wait()
        step["child"] = None
        return code

    try:
        folder = tempfile.mkdtemp(prefix=FOLDER, dir=directory)
        record, console = os.path.join(folder, "bench.json"), os.path.join(folder, "bench.txt")
        with open(console, "xb") as out:
            status = wait(suite_command(args, record), False, stdout=out, pass_fds=(held,))
        try:
            suite_results.checked(suite_results.bounded_read(record))
            refused = None
        except record_check.NotARecord as e:
            refused = str(e)
        except OSError as e:
            refused = f"cannot read it: {e.strerror or e}"
        except suite_results.TookTooLong:
            refused = "cannot read it in time"
        # The record and its console together, not one without the other.
        blocked = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT, signal.SIGTERM, signal.SIGHUP})
        try:
            if refused is None:
                os.replace(record, json_path)
                kept = True
            os.replace(console, text_path)
            shutil.rmtree(folder)  # with a record that was not whole
            folder = None
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, blocked)
        if refused is not None:
            with open(text_path, "rb") as f:
                tail = f.read().decode(errors="replace").splitlines()[-3:]
            print(f"{args.name}: the suite wrote no whole record (exit {status}): {refused}; {json_path} is as it "
                  f"was, {text_path} has the suite's output" + "".join(f"\n  {line}" for line in tail),
                  file=sys.stderr)
            return 1
        check = 0
        if status == 0 and args.report_check:
            print("Checking the report's microseconds against the suite's...", flush=True)
            cpu = [] if args.cpu is None else ["--cpu", str(args.cpu)]
            check = wait(script("report_check.py", *cpu, args.suite[-1], args.report_check), True)
            print(flush=True)
        summary = wait(script("summary.py", json_path), True)
        return summary or status or check
    except (KeyboardInterrupt, Ended) as e:
        signum = e.signum if isinstance(e, Ended) else signal.SIGINT
        child = step["child"]
        finish(child)
        # A script of ours says so itself when the terminal's interrupt reached it too.
        if not (child is not None and step["ours"] and child.returncode == 130):
            state = (f"{json_path} is the new record, whole" if kept else
                     f"{json_path} and {text_path} are as they were")
            print(f"{args.name}: interrupted; {state}", file=sys.stderr)
        return 128 + signum
    finally:
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    suite_results.run(lambda: sys.exit(main()), "run_suite")
