"""The suite's routines and the facts of their rows, as the C++ table defines them.

Each row is a dict: "routine" (the suite's name, BM_<routine>...), "label" (the report's label,
None for a routine only the suite times), "group" (the report's group 1 to 3, or None), "bits"
(32 or 64), "family" (what it computes, None for the read limit; see suite_results.family),
"kind" ("ours", "library", "peer" or "reference", a yardstick of our own), "reference" (what its results are checked
against) and "about" (the code behind it). The list is in the suite's order: the report's rows,
then the peers and our own yardsticks.
"""

import json

CONTEXT_KEY = "hashbench_rows"


def from_context(context):
    """The rows a suite record was measured with (its context), or None for a record without."""
    text = context.get(CONTEXT_KEY)
    return json.loads(text) if text else None


def report_rows(rows):
    """Those of the report, in its order."""
    return [r for r in rows if r["label"] is not None]
