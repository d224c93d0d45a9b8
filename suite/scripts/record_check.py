"""The one check of a suite record, made before anything is computed from it.

check(document) raises NotARecord unless Document (parsed JSON) is a whole record of the suite: its
shape, and every figure the scripts read of the type and in the range it can have. Its text names
the field and the entry ("BM_pascal/64: cpu_time is -1, not a time above 0"). check_rows does the
same for a list of rows (a record's hashbench_rows, or the suite's --list-rows).

What holds, beyond the types Google Benchmark writes:
- times per call and rates finite and above 0 (at most an hour a call); each repetition's rate,
  and cycles per byte, those of its size at its time (the processor time, or the real time in a
  record timed by it); a median that of its repetitions;
- per benchmark as many repetitions as it says, each aggregate once, and no two entries for the
  same routine, case and size; its size one of the context's;
- the rows: each routine once, of a known kind and width;
- the verdicts (the suite's judgement, or the rounds of a record from before it, verdict_rounds): a
  rank and coverage possible for their count of rounds, each set's times as many rounds (its own,
  fewer past 64 KB), routines and sizes as it names, every time above 0, each routine a row of the
  set's family or the read limit, its fastest one of them, its mode (streaming past the caches), a title for each
  routine and those bound by memory among them; the lines the suite printed;
- the context's sizes (those of the report's cases among them) and its counts of bytes.
"""

import json
import math
import re
import statistics

import rows as row_table

# BM_<routine>[_latency][/stream][/random][/off<N>]/<size>, as the suite names its benchmarks;
# Google Benchmark adds /real_time where they are timed by the real time (on Windows).
NAME = re.compile(r"^BM_(?P<routine>\w+?)(?P<latency>_latency)?(?P<stream>/stream)?(?P<random>/random)?"
                  r"(?:/off(?P<offset>\d+))?/(?P<size>\d+)(?:/real_time)?$")
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
COUNTERS = ("cycles_per_byte", "core_ghz")
HOUR_NS = 3600e9  # no call takes longer, even under an emulator (a byte-wise CRC-32 of 64 MB, 0.2 s)
# Google Benchmark writes its figures with every digit: a rate at its time, or a median among its
# repetitions, agree to far better than this.
CLOSE = 1e-6


class NotARecord(ValueError):
    """Why a JSON document is not a whole record of the suite."""


NUMBER, NULL = (int, float), type(None)
# The type of each field of a benchmark, where it has the field, as Google Benchmark writes it.
FIELDS = {"name": str, "run_name": str, "run_type": str, "aggregate_name": str, "aggregate_unit": str,
          "time_unit": str, "error_occurred": bool, "error_message": str, "repetitions": int,
          "repetition_index": int, "iterations": int, "real_time": NUMBER, "cpu_time": NUMBER,
          "bytes_per_second": NUMBER, "cycles_per_byte": NUMBER, "core_ghz": NUMBER}
# What every benchmark that did not fail has.
MEASURED = ("real_time", "cpu_time", "time_unit")
ROWS = row_table.CONTEXT_KEY
# The context's entries that the scripts read as text.
CONTEXT_TEXT = ("date", "platform", "cpu_model", "vector_width", "pinned_cpu", "compiler", "build_flags",
                "hashbench_version", "core_clock_ghz", "core_clock", "peers_left_out", "timed_by",
                "suite_arguments", "hashbench_sizes", "report_case_sizes", "cache_sizes", "last_level_cache_bytes",
                "stream_buffer_bytes", "verdict_rounds", ROWS)
# The context's counts of bytes.
CONTEXT_BYTES = ("last_level_cache_bytes", "stream_buffer_bytes")
# The type of each fact of a row that the scripts read ("family" only in rows that name it), and
# the kinds of row.
ROW_FIELDS = {"routine": str, "label": (str, NULL), "group": (int, NULL), "bits": int, "kind": str,
              "family": (str, NULL)}
KINDS = ("ours", "library", "peer", "reference")
# What the verdicts' rounds hold, and of which type.
ROUNDS_FIELDS = {"rounds": int, "batch_us": NUMBER, "rank": int, "coverage": NUMBER, "sets": list}
SET_FIELDS = {"family": str, "low": int, "high": (int, NULL), "sizes": list, "routines": list, "ns": list}
# What a set of a record that went past the caches holds besides, and of which type.
SET_PAST_FIELDS = {"rounds": int, "titles": list, "memory_bound": list}
MODES = ("throughput", "latency", "stream")
WANTED = {str: "a string", int: "a whole number", NUMBER: "a number", bool: "true or false", list: "a list",
          (str, NULL): "a string or null", (int, NULL): "a whole number or null"}


def a(value):
    """A JSON value's type in words: "a string", "a list"."""
    return {NULL: "null", bool: "true or false", int: "a number", float: "a number", str: "a string",
            list: "a list", dict: "an object"}[type(value)]


def fits(value, wanted):
    """Whether Value is of the type Wanted; true and false are no numbers."""
    return isinstance(value, wanted) and (wanted is bool or not isinstance(value, bool))


def typed(where, entry, fields, required=()):
    """Raises unless each of Fields that Entry has is of its type, and it has every one of Required."""
    for field in required:
        if field not in entry:
            raise NotARecord(f"{where}: no {field}")
    for field, wanted in fields.items():
        if field in entry and not fits(entry[field], wanted):
            raise NotARecord(f"{where}: {field} is {a(entry[field])}, not {WANTED[wanted]}")


def within(where, field, value, low=0, high=math.inf, what="a figure", low_included=False):
    """Raises unless Value is finite and above Low (or at it, with Low_included) and at most High."""
    if not fits(value, NUMBER):
        raise NotARecord(f"{where}: {field} is {a(value)}, not {what}")
    if not (math.isfinite(value) and (value >= low if low_included else value > low) and value <= high):
        limits = f"of {low:g} or more" if low_included else f"above {low:g}"
        if high != math.inf:
            limits += f" and at most {high:g}"
        raise NotARecord(f"{where}: {field} is {value!r}, not {what} {limits}")


def close(x, y):
    return math.isclose(x, y, rel_tol=CLOSE)


def parse_name(run_name):
    """(routine, mode, content, offset, size) of a benchmark's name, or None if not the suite's."""
    m = NAME.match(run_name)
    if not m:
        return None
    mode = "latency" if m["latency"] else "stream" if m["stream"] else "throughput"
    return (m["routine"], mode, "random" if m["random"] else "zeros", int(m["offset"] or 0), int(m["size"]))


def timed_by_real_time(context):
    """Whether a record's figures come from the real time (Windows) instead of the processor time."""
    return context.get("timed_by", "").startswith("real time")


def check_rows(rows, source=f"its rows ({ROWS})"):
    """Raises NotARecord unless Rows (parsed JSON) is a list of the suite's rows, each routine once."""
    if not isinstance(rows, list) or not rows or not all(isinstance(r, dict) for r in rows):
        raise NotARecord(f"{source} are not a list of objects")
    seen = set()
    for r in rows:
        for field, wanted in ROW_FIELDS.items():
            if not fits(r.get(field), wanted) and (field != "family" or field in r):
                raise NotARecord(f"its row {r.get('routine')!r} has {field} {a(r.get(field))}, not {WANTED[wanted]}")
        if r["kind"] not in KINDS:
            raise NotARecord(f"its row {r['routine']!r} is of an unknown kind {r['kind']!r}")
        if r["bits"] not in (32, 64):
            raise NotARecord(f"its row {r['routine']!r} has bits {r['bits']}, not 32 or 64")
        if r["routine"] in seen:
            raise NotARecord(f"its row {r['routine']!r} is there twice")
        seen.add(r["routine"])


def check(document):
    """Raises NotARecord unless Document is a whole record of the suite (see the module's text)."""
    if not isinstance(document, dict):
        raise NotARecord(f"{a(document)}, not an object")
    context, benchmarks = document.get("context"), document.get("benchmarks")
    if not isinstance(context, dict) or not isinstance(benchmarks, list):
        raise NotARecord('it lacks Google Benchmark\'s "context" object or "benchmarks" list')
    for key in CONTEXT_TEXT:
        if key in context and not isinstance(context[key], str):
            raise NotARecord(f"its context's {key} is {a(context[key])}, not a string")
    sizes = context.get("hashbench_sizes")
    if sizes:
        if not all(part.isdigit() and int(part) > 0 for part in sizes.split(",")):
            raise NotARecord(f"its context's hashbench_sizes {sizes!r} are not sizes")
        sizes = [int(part) for part in sizes.split(",")]
        if len(set(sizes)) != len(sizes):
            raise NotARecord(f"its context's hashbench_sizes {context['hashbench_sizes']!r} name a size twice")
    report_sizes = context.get("report_case_sizes")
    if report_sizes and not all(part.isdigit() and int(part) > 0 and (not sizes or int(part) in sizes)
                                for part in report_sizes.split(",")):
        raise NotARecord(f"its context's report_case_sizes {report_sizes!r} are not sizes of its hashbench_sizes")
    for key in CONTEXT_BYTES:
        if key in context and not context[key].isdigit():
            raise NotARecord(f"its context's {key} {context[key]!r} is not a count of bytes")
    rows = None
    if context.get(ROWS):
        try:
            rows = json.loads(context[ROWS])
        except ValueError as e:
            raise NotARecord(f"its rows ({ROWS}) are not JSON: {e}") from None
        check_rows(rows)
    check_benchmarks(benchmarks, context, sizes or None)
    if "verdict_rounds" in context:
        check_rounds(parsed(context["verdict_rounds"], "its verdict_rounds"), "its verdict_rounds", rows,
                     sizes or None)
    if "verdicts" in document:
        check_verdicts(document["verdicts"], rows, sizes or None)


def check_benchmarks(benchmarks, context, sizes):
    # The time that the rates and cycles per byte are of.
    clock = "real_time" if timed_by_real_time(context) else "cpu_time"
    runs = {}  # run_name -> {"iterations": [...], "aggregates": {name: entry}, "errors": n, "repetitions": {...}}
    names = {}  # (routine, mode, content, offset, size) -> run_name
    ours = 0
    for number, b in enumerate(benchmarks, 1):
        if not isinstance(b, dict) or not isinstance(b.get("name"), str):
            raise NotARecord(f"its benchmark {number} is not an object with a name")
        name = b["name"]
        typed(name, b, FIELDS)
        run_name = b.get("run_name", name)
        key = parse_name(run_name)
        run = runs.setdefault(run_name, {"iterations": [], "aggregates": {}, "errors": 0, "repetitions": set()})
        if "repetitions" in b:
            within(name, "repetitions", b["repetitions"], 1, what="a count", low_included=True)
            run["repetitions"].add(b["repetitions"])
        if key is not None:
            ours += 1
            if names.setdefault(key, run_name) != run_name:
                raise NotARecord(f"{name}: the same routine, case and size as {names[key]}")
            if sizes and key[4] not in sizes:
                raise NotARecord(f"{name}: its size {key[4]} is not one of the context's hashbench_sizes")
        if b.get("error_occurred"):
            run["errors"] += 1
            continue
        missing = [field for field in MEASURED if field not in b]
        if missing:
            raise NotARecord(f"{name}: no {', '.join(missing)}")
        if b["time_unit"] not in TO_NS:
            raise NotARecord(f"{name}: time_unit {b['time_unit']!r} is not one of {', '.join(TO_NS)}")
        if b.get("run_type", "iteration") not in ("iteration", "aggregate"):
            raise NotARecord(f"{name}: run_type {b['run_type']!r} is neither iteration nor aggregate")
        aggregate = b.get("aggregate_name") if b.get("run_type") == "aggregate" else None
        if b.get("run_type") == "aggregate":
            typed(name, b, {}, ["aggregate_name"])
            if aggregate in run["aggregates"]:
                raise NotARecord(f"{name}: its {aggregate} is there twice")
            run["aggregates"][aggregate] = b
            if "run_name" in b and name != f"{run_name}_{aggregate}":
                raise NotARecord(f"{name}: the name of {run_name}'s {aggregate} is {run_name}_{aggregate}")
        else:
            run["iterations"].append(b)
            if "run_name" in b and name != run_name:
                raise NotARecord(f"{name}: a repetition of {run_name} under another name")
            if "iterations" in b:
                within(name, "iterations", b["iterations"], 1, what="a count", low_included=True)
        check_figures(b, key, aggregate, clock)
    for run_name, run in runs.items():
        check_run(run_name, run, clock)
    if ours == 0:
        raise NotARecord(f"0 benchmarks of the suite (BM_<routine>/<size>) among its {len(benchmarks)}")


def check_figures(b, key, aggregate, clock):
    """The figures of one entry: every number finite (but the processor time of a record timed by
    the real time, which Windows counts in ticks); those the scripts read in their range; a
    repetition's rate and cycles per byte those of its size at its time."""
    name, scale = b["name"], TO_NS[b["time_unit"]]
    for field in ("real_time", "cpu_time", "bytes_per_second", *COUNTERS):
        if field in b and not math.isfinite(b[field]) and (field != "cpu_time" or clock == "cpu_time"):
            raise NotARecord(f"{name}: {field} is {b[field]!r}, not a finite number")
    if key is None:
        return
    if aggregate == "cv":
        within(name, clock, b[clock], what="a coefficient of variation", low_included=True)
        return
    if aggregate not in (None, "median"):
        return
    # The figures of a repetition or a median, which the scripts divide by and rank.
    for field in ("real_time", "cpu_time"):
        if (field == clock or b[field] != 0) and not 0 < b[field] * scale <= HOUR_NS:
            raise NotARecord(f"{name}: {field} is {b[field]!r} {b['time_unit']}, not a time above 0 and at most an "
                             "hour")
    if "bytes_per_second" not in b:
        raise NotARecord(f"{name}: no bytes_per_second")
    within(name, "bytes_per_second", b["bytes_per_second"], what="a rate")
    for counter in COUNTERS:
        if counter in b:
            within(name, counter, b[counter])
    if aggregate is None:
        size, ns = key[4], b[clock] * scale
        if not close(b["bytes_per_second"] * ns / 1e9, size):
            raise NotARecord(f"{name}: bytes_per_second {b['bytes_per_second']!r} is not {size} bytes in its "
                             f"{clock} of {ns!r} ns")
        if "cycles_per_byte" in b and "core_ghz" in b and not close(b["cycles_per_byte"], ns * b["core_ghz"] / size):
            raise NotARecord(f"{name}: cycles_per_byte {b['cycles_per_byte']!r} is not its {clock} of {ns!r} ns "
                             f"at its core_ghz over {size} bytes")


def check_run(run_name, run, clock):
    """One benchmark's entries together: as many repetitions as it says, each once, and a median
    that is its repetitions'."""
    if len(run["repetitions"]) > 1:
        raise NotARecord(f"{run_name}: its entries say {' and '.join(map(str, sorted(run['repetitions'])))} "
                         "repetitions")
    iterations = run["iterations"]
    count = len(iterations) + run["errors"]
    if run["repetitions"]:
        repetitions = next(iter(run["repetitions"]))
        # A record of the aggregates only has no repetitions of its own.
        if (count or not run["aggregates"]) and count != repetitions:
            raise NotARecord(f"{run_name}: {count} repetitions where its entries say {repetitions}")
        indices = [b["repetition_index"] for b in iterations if "repetition_index" in b]
        if len(set(indices)) != len(indices) or any(not 0 <= i < repetitions for i in indices):
            raise NotARecord(f"{run_name}: its repetition_index are not each of 0 to {repetitions - 1} once")
    median = run["aggregates"].get("median")
    if median is None or not iterations:
        return
    for field in ("real_time", clock, "bytes_per_second", *COUNTERS):
        if field in median:
            values = [b[field] for b in iterations if field in b]
            if len(values) != len(iterations) or not close(median[field], statistics.median(values)):
                raise NotARecord(f"{median['name']}: {field} {median[field]!r} is not the median of its "
                                 f"{len(iterations)} repetitions")


def parsed(text, where):
    try:
        return json.loads(text)
    except ValueError as e:
        raise NotARecord(f"{where} are not JSON: {e}") from None


def check_verdicts(verdicts, rows, sizes):
    """The verdicts as the suite judged them (the record's "verdicts"): their rounds as
    check_rounds has them, each set's fastest one of its routines at a rate above 0, and the
    lines it printed."""
    where = "its verdicts"
    if not isinstance(verdicts, dict):
        raise NotARecord(f"{where} are {a(verdicts)}, not an object")
    typed(where, verdicts, {"lines": list, "ceiling_beaten": bool}, ["lines", "ceiling_beaten"])
    if not all(isinstance(line, str) for line in verdicts["lines"]):
        raise NotARecord(f"{where}: lines are not all strings")
    check_rounds(verdicts, where, rows, sizes)
    # The blocks the rounds went in, and how busy the machine was meanwhile (records from before
    # the blocks have neither).
    if "blocks" in verdicts:
        blocks = verdicts["blocks"]
        if not isinstance(blocks, list) or not blocks or not all(fits(b, int) and b > 0 for b in blocks) \
                or sum(blocks) != verdicts["rounds"]:
            raise NotARecord(f"{where}: blocks {blocks!r} are not counts of rounds above 0 that make its "
                             f"{verdicts['rounds']} rounds")
    busy = verdicts.get("busy", {})
    if not isinstance(busy, dict):
        raise NotARecord(f"{where}: busy is {a(busy)}, not an object")
    for share in ("waited", "stolen", "machine"):
        value = busy.get(share)
        if value is not None and not (fits(value, NUMBER) and 0 <= value <= 1):
            raise NotARecord(f"{where}: busy's {share} is {value!r}, not a share from 0 to 1")
    for field in ("seconds", "load_average", "processors"):
        value = busy.get(field)
        if value is not None and not (fits(value, NUMBER) and 0 <= value < math.inf):
            raise NotARecord(f"{where}: busy's {field} is {value!r}, not a finite figure from 0")
    # What is printed is what the sets hold: each set's fastest is named in the lines, under its title.
    text = " ".join(" ".join(verdicts["lines"]).split())
    for number, entry in enumerate(verdicts["sets"], 1):
        at = f"{where}, set {number} ({entry['family']} {entry['low']} to {entry['high']} B)"
        typed(at, entry, {"fastest": str, "gbps": NUMBER}, ["fastest", "gbps"])
        if entry["fastest"] not in entry["routines"] or entry["fastest"] == entry.get("read_limit"):
            raise NotARecord(f"{at}: its fastest {entry['fastest']} is none of its routines")
        within(at, "gbps", entry["gbps"], what="a rate")
        for field in ("core_ghz", "cycles_per_byte", "share_of_read_limit"):
            if entry.get(field) is not None:
                within(at, field, entry[field], what="a figure")
        judged = list(entry.get("ties", [])) + ([entry["next"]] if entry.get("next") else []) + \
            list(entry.get("read_limit_beaten", [])) + list(entry.get("memory_bound", []))
        for j in judged:
            check_judged(at, j, entry["routines"])
        titles = entry.get("titles", entry["routines"])
        title = " ".join(titles[entry["routines"].index(entry["fastest"])].split())
        if title not in text:
            raise NotARecord(f"{at}: its fastest, {title}, is not in its lines")


def check_judged(where, judged, routines):
    """A routine the verdicts set against another: one of the set's, its ratios finite and above 0,
    the median within its interval."""
    if not isinstance(judged, dict) or judged.get("routine") not in routines:
        raise NotARecord(f"{where}: {judged!r} is not one of its routines with its ratios")
    at = f"{where}, {judged['routine']}"
    for field in ("median", "low", "high"):
        if field in judged:
            within(at, field, judged[field], what="a ratio")
    if all(f in judged for f in ("median", "low", "high")) and not judged["low"] <= judged["median"] <= judged["high"]:
        raise NotARecord(f"{at}: its median {judged['median']!r} is outside its interval "
                         f"{judged['low']!r} to {judged['high']!r}")
    medians = judged.get("block_medians", [])
    if not isinstance(medians, list):
        raise NotARecord(f"{at}: block_medians is {a(medians)}, not a list")
    for m in medians:
        within(at, "block_medians", m, what="a ratio")


def check_rounds(rounds, where, rows, sizes):
    """The verdicts' side-by-side rounds (a record's "verdicts", or the context's verdict_rounds of
    a record from before the suite judged them): see the module's text."""
    if not isinstance(rounds, dict):
        raise NotARecord(f"{where} are {a(rounds)}, not an object")
    typed(where, rounds, ROUNDS_FIELDS, ROUNDS_FIELDS)
    n, rank = rounds["rounds"], rounds["rank"]
    within(where, "rounds", n, 1, 100000, what="a count", low_included=True)
    within(where, "batch_us", rounds["batch_us"], what="a time in us")
    within(where, "rank", rank, 1, (n + 1) // 2, what=f"a rank for {n} rounds", low_included=True)
    # The chance that the ratios ranked Rank and n + 1 - Rank hold the median.
    coverage = 1 - 2 * sum(math.comb(n, i) for i in range(rank)) / 2 ** n
    if not math.isclose(rounds["coverage"], coverage, rel_tol=1e-4, abs_tol=1e-9):
        raise NotARecord(f"{where}: coverage is {rounds['coverage']!r}, not {coverage:.5g}, that of ranks "
                         f"{rank} and {n + 1 - rank} of {n} rounds")
    if not rounds["sets"]:
        raise NotARecord(f"{where}: no sets")
    by_routine = {r["routine"]: r for r in rows} if rows else None
    limit = next((r["routine"] for r in rows if "family" in r and r["family"] is None), None) if rows else None
    seen = set()
    for number, entry in enumerate(rounds["sets"], 1):
        if not isinstance(entry, dict):
            raise NotARecord(f"{where}: set {number} is {a(entry)}, not an object")
        typed(f"{where}, set {number}", entry, SET_FIELDS, SET_FIELDS)
        # A set of dependent calls (its mode "latency") beside one of independent calls of the same
        # family and range; records from before the modes have none.
        mode = entry.get("mode", "throughput")
        where_set = f"{where}, set {number} ({entry['family']} {entry['low']} to {entry['high']} B" + \
                    (", dependent calls)" if mode == "latency" else ")")
        if mode not in MODES:
            raise NotARecord(f"{where_set}: its mode is {mode!r}, not {', '.join(MODES[:-1])} or {MODES[-1]}")
        if (entry["family"], entry["low"], entry["high"], mode) in seen:
            raise NotARecord(f"{where_set}: there twice")
        seen.add((entry["family"], entry["low"], entry["high"], mode))
        check_set(where_set, entry, n, by_routine, limit, sizes)


def check_set(where, entry, n, rows, limit, sizes):
    low, family = entry["low"], entry["family"]
    high = math.inf if entry["high"] is None else entry["high"]  # the last range has no end
    if not 1 <= low <= high:
        raise NotARecord(f"{where}: its sizes from {low} to {high} are no range")
    typed(where, entry, SET_PAST_FIELDS)
    if "rounds" in entry:
        # Past 64 KB fewer rounds than the rest.
        within(where, "rounds", entry["rounds"], 1, n, what="a count", low_included=True)
        n = entry["rounds"]
    listed = entry["sizes"]
    # From memory the parts read need not be of the range's sizes: any part comes from memory.
    inside = entry.get("mode") == "stream" or low <= listed[0] <= listed[-1] <= high if listed else False
    if not listed or not all(fits(s, int) for s in listed) or listed != sorted(set(listed)) \
            or not inside or (sizes and not set(listed) <= set(sizes)):
        raise NotARecord(f"{where}: sizes {listed!r} are not the record's sizes from {low} to {high} B, ascending")
    routines = entry["routines"]
    if not all(isinstance(r, str) for r in routines) or len(set(routines)) != len(routines):
        raise NotARecord(f"{where}: routines {routines!r} are not names, each once")
    if rows is not None:
        for routine in routines:
            if routine not in rows:
                raise NotARecord(f"{where}: {routine} is none of its rows")
            named = rows[routine].get("family", family)  # rows from before families name none
            if routine != limit and named != family:
                raise NotARecord(f"{where}: {routine} is a row of {named}, not {family}")
    if not [r for r in routines if r != limit]:
        raise NotARecord(f"{where}: no routine but the read limit")
    titles = entry.get("titles", routines)
    if len(titles) != len(routines) or not all(isinstance(t, str) and t for t in titles):
        raise NotARecord(f"{where}: titles {titles!r} are not a name for each of its {len(routines)} routines")
    for bound in entry.get("memory_bound", []):
        if not (isinstance(bound, dict) and bound.get("routine") in routines and fits(bound.get("median"), NUMBER)):
            raise NotARecord(f"{where}: memory_bound holds {bound!r}, not one of its routines with its median")
    ns = entry["ns"]
    if len(ns) != n:
        raise NotARecord(f"{where}: ns has {len(ns)} rounds, not {n}")
    for r, times in enumerate(ns, 1):
        if not isinstance(times, list) or len(times) != len(routines):
            raise NotARecord(f"{where}: ns of round {r} is not a list of {len(routines)} routines' times")
        for routine, at in zip(routines, times):
            if not isinstance(at, list) or len(at) != len(listed):
                raise NotARecord(f"{where}: ns of round {r}, {routine}, is not a list of {len(listed)} sizes' times")
            for size, t in zip(listed, at):
                if not fits(t, NUMBER):
                    raise NotARecord(f"{where}: ns of round {r}, {routine} at {size} B, is {a(t)}, not a number")
                if not 0 < t <= HOUR_NS:
                    raise NotARecord(f"{where}: ns of round {r}, {routine} at {size} B, is {t!r}, not a time above 0 "
                                     "and at most an hour")

