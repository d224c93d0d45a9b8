"""The suite's routines and the facts of their rows, as the C++ table defines them.

Each row is a dict: "routine" (the suite's name, BM_<routine>...), "label" (the report's label,
None for a routine only the suite times), "group" (the report's group 1 to 3, or None), "bits"
(32 or 64), "family" (what it computes, None for the read limit; see suite_results.family),
"kind" ("ours", "library", "peer" or "reference", a yardstick of our own), "reference" (what its results are checked
against) and "about" (the code behind it). The list is in the suite's order: the report's rows,
then the peers and our own yardsticks.
"""

import json
import subprocess
import sys

CONTEXT_KEY = "hashbench_rows"


def from_executable(path):
    """The rows of the suite's executable at Path (its --list-rows)."""
    try:
        run = subprocess.run([path, "--list-rows"], capture_output=True, check=True)
        return json.loads(run.stdout)
    except (OSError, subprocess.CalledProcessError, ValueError) as e:
        sys.exit(f"{path}: cannot list the suite's rows: {e}")


def sizes_from_executable(path):
    """The sizes the suite's executable at Path measures, ascending (its --list-sizes)."""
    try:
        run = subprocess.run([path, "--list-sizes"], capture_output=True, check=True, text=True)
        sizes = [int(line) for line in run.stdout.split()]
    except (OSError, subprocess.CalledProcessError, ValueError) as e:
        sys.exit(f"{path}: cannot list the suite's sizes: {e}")
    if not sizes:
        sys.exit(f"{path}: lists no sizes")
    return sorted(sizes)


def from_context(context):
    """The rows a suite record was measured with (its context), or None for a record without."""
    text = context.get(CONTEXT_KEY)
    return json.loads(text) if text else None


def report_rows(rows):
    """Those of the report, in its order."""
    return [r for r in rows if r["label"] is not None]
