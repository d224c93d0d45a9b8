"""The verdicts from the suite's side-by-side rounds, the record's "verdict_rounds" (see
suite/verdict_rounds.h): for each family and range of sizes, the routines and the read limit
timed in turns, every round a batch of each at each size.

A routine's ratio over another in a round is the median over the range's sizes of its time over
the other's at each size, so that every size weighs alike whatever its time. Over the rounds, the
median of those ratios and a sign test's interval for it: the ratios ranked k and n + 1 - k of
the n, k as the record gives it. The fastest is the routine over which no other has a median
ratio below 1; a routine is tied with it when its ratio's interval holds 1, never through
another routine.
"""

import statistics


def size_text(size):
    return f"{size // 1024} KB" if size >= 1024 else f"{size} B"


def heading(low, high):
    """ "1 to 64 B", "256 B to 4 KB", "16 to 64 KB"."""
    a, b = size_text(low), size_text(high)
    if a.split()[1] == b.split()[1]:
        return f"{a.split()[0]} to {b}"
    return f"{a} to {b}"


class Interval:
    """The median of a routine's ratios over the rounds, the interval for it, and the rounds in
    which the routine was the faster."""

    def __init__(self, ratios, rank):
        ordered = sorted(ratios)
        self.rounds = len(ordered)
        self.median = statistics.median(ordered)
        self.low, self.high = ordered[rank - 1], ordered[self.rounds - rank]
        self.faster = sum(r < 1 for r in ordered)

    def holds(self, value):
        return self.low <= value <= self.high

    def text(self):
        return f"{self.median:.3f} ({self.low:.3f} to {self.high:.3f})"


def ratios(ns, a, b):
    """Round by round, the median over the sizes of routine A's time over B's."""
    return [statistics.median(x / y for x, y in zip(row[a], row[b])) for row in ns]


class Verdict:
    """One family and range: the fastest routine, those tied with it and the next one (each with
    its Interval over the fastest), the fastest's GB/s and share of the read limit, and the
    routines whose time lies below the read limit's beyond the interval: over the range, and at
    any one of its sizes."""

    def __init__(self, document, entry, limit):
        self.family, self.low, self.high = entry["family"], entry["low"], entry["high"]
        self.heading = heading(self.low, self.high)
        self.sizes = entry["sizes"]
        routines, ns, rank = entry["routines"], entry["ns"], document["rank"]
        at = routines.index(limit) if limit in routines else None
        candidates = [i for i in range(len(routines)) if i != at]
        medians = {i: statistics.median(ratios(ns, i, candidates[0])) for i in candidates}
        fastest = min(candidates, key=lambda i: medians[i])
        # A median of ratios need not order three routines as their medians over one base do:
        # the fastest is one over which no other is faster at the median.
        for _ in candidates:
            against = {i: statistics.median(ratios(ns, i, fastest)) for i in candidates if i != fastest}
            quicker = [i for i in against if against[i] < 1]
            if not quicker:
                break
            fastest = min(quicker, key=lambda i: against[i])
        self.fastest = routines[fastest]
        judged = sorted(((routines[i], Interval(ratios(ns, i, fastest), rank)) for i in candidates if i != fastest),
                        key=lambda entry: entry[1].median)
        self.ties = [(r, iv) for r, iv in judged if iv.holds(1)]
        self.next = next(((r, iv) for r, iv in judged if not iv.holds(1)), None)
        per_round = [statistics.median(size / t for size, t in zip(self.sizes, row[fastest])) for row in ns]
        self.gbps = statistics.median(per_round)
        self.share = None if at is None else statistics.median(ratios(ns, at, fastest))
        self.beaten = [] if at is None else [
            (routines[i], iv) for i in candidates if (iv := Interval(ratios(ns, i, at), rank)).high < 1]
        self.beaten_at = beaten_at(entry, limit, rank)


def verdicts(document, limit):
    """The Verdict of each family and range of the rounds, in their order; Limit is the read
    limit's routine."""
    return [Verdict(document, entry, limit) for entry in document["sets"]]


def beaten_at(entry, limit, rank):
    """[(routine, size, Interval)] of a family and range: each routine and size at which its time
    lies below the read limit's, beyond the interval."""
    routines, ns = entry["routines"], entry["ns"]
    if limit not in routines:
        return []
    at = routines.index(limit)
    return [(routine, size, iv) for i, routine in enumerate(routines) if i != at
            for s, size in enumerate(entry["sizes"])
            if (iv := Interval([row[i][s] / row[at][s] for row in ns], rank)).high < 1]


def ceiling_beaten(document, limit):
    """[(family, routine, size, Interval)]: every routine and size of the rounds at which the read
    limit was beaten."""
    return [(entry["family"], *found) for entry in document["sets"]
            for found in beaten_at(entry, limit, document["rank"])]
