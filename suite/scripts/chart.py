#!/usr/bin/env python3
"""Draws which routine is fastest at which size: chart.py [--partial] BENCH_JSON PNG

Calls as the report makes them (independent calls over zero bytes at an aligned start). One
panel per family (CRC-32, CRC-32C, 32-bit hashes, 64-bit hashes), two by two: above, GB/s
against buffer size under the read limit, the ceiling of every family, drawn in each, the
median of the repetitions with a band over their middle half; below, each routine relative to
the fastest of its family at that size, so that close lines come apart: from the verdicts' rounds
side by side (the fastest's time over each one's in a round, their median and a band over the
middle half of the rounds), or in a record without them from the medians above. Solid lines with
filled markers are ours, dashed ones with hollow markers a library's, dash-dotted ones with
hollow markers a peer's, dotted ones with crosses our own yardsticks, and the wide grey line
the read limit; every line has a marker of its own. Each family's legend lies below it, the key
of every style and shading below them all, then the record's description, wrapped. The PNG's
metadata names the record ("hashbench record": its date, processor and machine) and the verdicts'
lines it printed ("hashbench verdicts", their SHA-256), so that a page showing both can be checked.

A record of part of the suite is refused unless --partial is given.
"""

import hashlib
import os
import re
import statistics
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402

LARGEST = 51200  # the report's largest buffer
GB_TICKS = [0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200]
# Libraries' and peers' markers are hollow and larger than ours, so that two lines that coincide
# still show both: a filled marker inside a ring, or two shapes over each other.
STYLE = {"ours": dict(linestyle="-", linewidth=1.9, alpha=1.0, markersize=4.5),
         "library": dict(linestyle="--", linewidth=1.7, alpha=1.0, markersize=7.5, markerfacecolor="none"),
         "peer": dict(linestyle="-.", linewidth=1.3, alpha=0.8, markersize=7.5, markerfacecolor="none"),
         "reference": dict(linestyle=":", linewidth=2.2, alpha=1.0, markersize=7, marker="x")}
CEILING = dict(linestyle="-", linewidth=5, alpha=0.35, color="black", solid_capstyle="butt")
KEY = [("ours", "solid, filled: ours"), ("library", "dashed, hollow: a library"),
       ("peer", "dash-dot, hollow: a peer"), ("reference", "dotted, x: a yardstick of our own"),
       ("limit", "wide grey: the read limit")]
# The shadings, each named in the key: a routine's band in its colour, the sizes beyond the report's.
BANDS = {"repetitions": "bands above: the middle half of the repetitions",
         "rounds": "bands below: the middle half of the rounds side by side",
         "medians": "bands below: the middle half of the repetitions, over the fastest's median"}
BEYOND = "grey shading: sizes beyond the report's largest buffer (51,200 B)"
# Characters of a line of the footer, which is 15 inches wide.
FOOTER_WIDTH = 170
# A filter longer than this is shown cut, "..." at its end (the record has it whole).
FILTER_SHOWN = 60
# The filter --report_cases becomes in the suite's arguments.
REPORT_CASES = re.compile(r"\^BM_\([^()]*\)/\[0-9\]\+\(/real_time\)\?\$")
MARKERS = ["o", "s", "^", "D", "v", "P", "X", "<", ">", "*", "h", "d"]
# Inches of the figure: a family's panels, a line of its legend, the space for axis labels.
ABSOLUTE, RELATIVE, LEGEND_LINE, LABELS = 4.2, 2.4, 0.24, 0.9


def size_label(size, _=None):
    size = int(size)
    return f"{size >> 20}M" if size >= 1 << 20 else f"{size >> 10}K" if size >= 1024 else str(size)


def number_label(value, _=None):
    return f"{value:g}"


def describe(path, results):
    """Where the figures come from, in words, from the record's context."""
    c = results.context
    pinned = c.get("pinned_cpu", "none")
    platform = c.get("platform")
    return (f"{path}: {c.get('date', '?')[:16]}, {platform + ', ' if platform else ''}"
            f"{c.get('cpu_model', 'unknown processor')} "
            f"({c.get('num_cpus', '?')} CPUs), "
            f"{'pinned to processor ' + pinned if pinned != 'none' else 'not pinned'}; "
            f"{c.get('compiler', '?')} {c.get('build_flags', '')};\n"
            f"suite settings: {settings(c.get('suite_arguments', ''), results.repetitions)}")


def settings(arguments, repetitions):
    """The suite's arguments that shape its figures, without Google Benchmark's prefix; its filter
    as the report's cases where it is theirs, else cut to FILTER_SHOWN characters."""
    kept = []
    for a in arguments.split():
        if not a.startswith("--benchmark_") or a.startswith(("--benchmark_out", "--benchmark_display",
                                                              "--benchmark_format")):
            continue
        a = a.removeprefix("--benchmark_")
        if a.startswith("filter="):
            pattern = a.removeprefix("filter=")
            a = ("filter: the report's cases" if REPORT_CASES.fullmatch(pattern) else
                 a if len(pattern) <= FILTER_SHOWN else f"filter={pattern[:FILTER_SHOWN - 3]}...")
        kept.append(a)
    if not any(a.startswith("repetitions=") for a in kept):
        kept.insert(0, f"repetitions={repetitions}")
    return " ".join(kept)


def identity(results):
    """The record in a line: its date, the processor it was pinned to and the machine."""
    c = results.context
    pinned = c.get("pinned_cpu", "none")
    return (f"{c.get('date', '?')}, {'processor ' + pinned if pinned != 'none' else 'not pinned'}, "
            f"{c.get('cpu_model', 'unknown processor')} on {c.get('host_name', '?')}")


def verdicts_digest(lines):
    """The SHA-256 of the verdicts' lines as printed, without the empty lines around them."""
    text = "\n".join(lines).strip("\n")
    return hashlib.sha256(text.encode()).hexdigest()


def relative_from_rounds(rounds, family, kinds):
    """{routine: [(size, median, q1, q3)]} of a family from the verdicts' rounds: at each size, in
    each round, the time of the fastest (of the routines that are not the read limit, the one over
    which no other's median ratio of times lies below 1) over each routine's; their median and
    quartiles over the rounds."""
    drawn = {}
    for entry in rounds["sets"]:
        # The chart's calls are independent ones: the hashes' dependent calls are not its.
        if entry["family"] != family or entry.get("mode", "throughput") != "throughput":
            continue
        members = [i for i, r in enumerate(entry["routines"]) if r != entry.get("read_limit")
                   and kinds.get(r) != "reference" and r != "ref_read_limit"]
        for j, size in enumerate(entry["sizes"]):
            times = {i: [round_[i][j] for round_ in entry["ns"]] for i in members}

            def over(i, k):  # the median over the rounds of i's time over k's
                return statistics.median(a / b for a, b in zip(times[i], times[k]))

            # As the verdicts take it: the one over which no other's median ratio lies below 1,
            # starting from the lowest median time.
            fastest = min(members, key=lambda i: statistics.median(times[i]))
            for _ in members:
                rival = min(members, key=lambda i: over(i, fastest))
                if over(rival, fastest) >= 1:
                    break
                fastest = rival
            for i in members:
                ratios = [f / t for f, t in zip(times[fastest], times[i])]
                q1, median, q3 = statistics.quantiles(ratios, n=4) if len(ratios) >= 2 else ratios * 3
                drawn.setdefault(entry["routines"][i], []).append((size, median, q1, q3))
    return {routine: sorted(points) for routine, points in drawn.items()}


def draw(results, path, png):
    try:
        import matplotlib
    except ImportError:
        sys.exit("chart: needs matplotlib (Debian package python3-matplotlib, for /usr/bin/python3)")

    matplotlib.use("Agg")  # no display needed
    try:
        import matplotlib.pyplot as plt
    except OSError as e:
        # Its first start writes a font cache, which a full disk or the file-size limit cuts short.
        sys.exit(f"chart: matplotlib cannot write its cache in {matplotlib.get_cachedir()}: {e.strerror or e}")
    from matplotlib.ticker import FixedLocator, FuncFormatter, NullLocator

    rounds = results.verdicts or results.rounds  # the record's, or an older record's context's
    # The last-level cache where the record names it and measured past it (older records: none).
    last_level = int(results.context.get("last_level_cache_bytes", "0") or 0)
    if last_level >= max(results.sizes()):
        last_level = 0

    routines = results.routines()
    rows = [r for r in results.rows if r["routine"] in routines]
    families = suite_results.families(results.rows)
    ceiling = suite_results.read_limit(rows)
    limit = results.series(ceiling["routine"]) if ceiling else []
    # Families two by two; each pair's legends below it, as tall as the longer one needs.
    pairs = [families[i:i + 2] for i in range(0, len(families), 2)]
    entries = [max(len([r for r in rows if suite_results.family(r) == f]) for f in pair) + bool(limit)
               for pair in pairs]
    gaps = [LABELS + LEGEND_LINE * ((n + 1) // 2) for n in entries]
    heights = []
    for gap in gaps:
        heights += [ABSOLUTE, RELATIVE, gap]
    # The title above; the key of the styles and shadings and the record's description below.
    kinds = {r["kind"] for r in rows if suite_results.family(r) is not None}
    key = [text for kind, text in KEY if kind in kinds or (kind == "limit" and limit)]
    key += [BANDS["repetitions"], BANDS["rounds" if rounds else "medians"]]
    if max(results.sizes()) > LARGEST:
        key.append(BEYOND)
    key_lines = [""]
    for item in key:  # whole items a line, none broken
        joined = f"{key_lines[-1]}   {item}" if key_lines[-1] else item
        if len(joined) > FOOTER_WIDTH and key_lines[-1]:
            key_lines.append(item)
        else:
            key_lines[-1] = joined
    about = [line for part in describe(path, results).split("\n")
             for line in textwrap.wrap(part, int(FOOTER_WIDTH * 1.15), break_on_hyphens=False, break_long_words=True)]
    top, bottom = 1.0, 0.3 + 0.2 * len(key_lines) + 0.17 * len(about)
    figure = plt.figure(figsize=(15, sum(heights) + top + bottom))
    grid = figure.add_gridspec(len(heights), 2, height_ratios=heights, hspace=0.0, wspace=0.12,
                               left=0.06, right=0.98, top=1 - top / (sum(heights) + top + bottom),
                               bottom=bottom / (sum(heights) + top + bottom))
    colours = plt.get_cmap("tab10")
    kinds_of = {r["routine"]: r["kind"] for r in results.rows}
    for index, heading in enumerate(families):
        line, column = divmod(index, 2)
        absolute = figure.add_subplot(grid[3 * line, column])
        relative = figure.add_subplot(grid[3 * line + 1, column], sharex=absolute)
        absolute.tick_params(labelbottom=False)
        members = [r for r in rows if suite_results.family(r) == heading]
        series = {r["routine"]: results.series(r["routine"]) for r in members}
        series = {routine: points for routine, points in series.items() if points}
        absolute.set_title(heading, fontsize=13)
        if not series:  # a partial record
            for panel in (absolute, relative):
                panel.text(0.5, 0.5, "no figures in this record", ha="center", transform=panel.transAxes)
            continue
        fastest = {}  # size -> the fastest median of the family
        for points in series.values():
            for size, f in points:
                fastest[size] = max(fastest.get(size, 0), f["gbps"])
        # A family the rounds did not time (an older record's, say) is drawn from the medians.
        side_by_side = (relative_from_rounds(rounds, heading, kinds_of) if rounds else None) or None
        if limit:
            absolute.plot([s for s, _ in limit], [f["gbps"] for _, f in limit],
                          label=f"the read limit ({ceiling['routine']}), the ceiling", **CEILING)
        for row in members:
            points = series.get(row["routine"])
            if not points:
                continue
            sizes = [s for s, _ in points]
            position = members.index(row)
            style = dict(dict(marker=MARKERS[position % len(MARKERS)]), **STYLE[row["kind"]],
                         color=colours(position % 10))
            panels = [(absolute, lambda s: 1)] + ([] if side_by_side is not None else [(relative, lambda s: fastest[s])])
            for panel, scale in panels:
                panel.plot(sizes, [f["gbps"] / scale(s) for s, f in points],
                           label=suite_results.title(row), **style)
                if all("q1" in f for _, f in points):
                    panel.fill_between(sizes, [f["q1"] / scale(s) for s, f in points],
                                       [f["q3"] / scale(s) for s, f in points],
                                       color=style["color"], alpha=0.12 * style["alpha"], linewidth=0)
            if side_by_side is not None and side_by_side.get(row["routine"]):
                drawn = side_by_side[row["routine"]]
                relative.plot([p[0] for p in drawn], [p[1] for p in drawn], label=suite_results.title(row), **style)
                relative.fill_between([p[0] for p in drawn], [p[2] for p in drawn], [p[3] for p in drawn],
                                      color=style["color"], alpha=0.12 * style["alpha"], linewidth=0)
        drawn = [f for p in series.values() for _, f in p] + [f for _, f in limit]
        low = min((f["q1"] if "q1" in f else f["gbps"]) for f in drawn)
        high = max((f["q3"] if "q3" in f else f["gbps"]) for f in drawn)
        absolute.set_yscale("log")
        absolute.yaxis.set_major_locator(FixedLocator(GB_TICKS))
        absolute.yaxis.set_major_formatter(FuncFormatter(number_label))
        absolute.yaxis.set_minor_locator(NullLocator())
        absolute.set_ylim(low / 1.3, high * 1.5)
        relative.set_ylim(0, 1.15)
        relative.yaxis.set_major_formatter(FuncFormatter(number_label))
        relative.set_xlabel("buffer size, bytes (1K = 1024)")
        if column == 0:
            absolute.set_ylabel(suite_results.UNIT + " (median)")
            relative.set_ylabel("relative to the fastest\n(" + ("side by side, the rounds' median)" if side_by_side
                                                                 is not None else "the medians above)"))
        # Below the panels, outside the data.
        relative.legend(*absolute.get_legend_handles_labels(), loc="upper center",
                        bbox_to_anchor=(0.5, -LABELS / 1.6 / RELATIVE), ncol=2, fontsize=10, frameon=False)
        for panel in (absolute, relative):
            panel.set_xscale("log", base=2)
            panel.xaxis.set_major_locator(FixedLocator([4 ** k for k in range(16) if 4 ** k <= max(results.sizes())]))
            panel.xaxis.set_major_formatter(FuncFormatter(size_label))
            panel.xaxis.set_minor_locator(NullLocator())
            panel.grid(True, which="major", alpha=0.3)
            # The report's buffers: 1 to 51,200 bytes; beyond them only the suite measures.
            panel.axvspan(LARGEST, max(results.sizes()) * 1.15, color="grey", alpha=0.15, linewidth=0)
            panel.axvline(LARGEST, color="grey", linewidth=1, linestyle=":")
            # Past the last-level cache the bytes come from memory, and the read limit with them.
            if last_level:
                panel.axvline(last_level, color="grey", linewidth=1, linestyle="--")
        if last_level:
            absolute.text(last_level * 1.08, high * 1.4, "past the\nlast-level\ncache", ha="left", va="top",
                          fontsize=8, color="dimgrey")
        absolute.text(LARGEST / 1.08, high * 1.4, "report's sizes: 1 to 51,200 B", ha="right", va="top",
                      fontsize=9, color="dimgrey")
    height = sum(heights) + top + bottom
    figure.suptitle("Which routine is fastest at which size, by family, under the read limit: independent "
                    "calls over zero bytes\nat an aligned start, as the report makes them", fontsize=14,
                    y=1 - 0.25 / height)
    figure.text(0.5, (bottom - 0.15) / height, "\n".join(key_lines), ha="center", va="top", fontsize=10.5,
                linespacing=1.3)
    figure.text(0.5, 0.1 / height, "\n".join(about), ha="center", va="bottom", fontsize=9, color="dimgrey",
                linespacing=1.3)
    metadata = {"hashbench record": identity(results)}
    if results.verdicts:
        metadata["hashbench verdicts"] = "SHA-256 " + verdicts_digest(results.verdicts["lines"])
    save(figure, png, metadata)
    return figure


def save(figure, png, metadata=None):
    """Writes Figure to Png whole, or exits with a line saying why; a chart already there stays
    as it was unless the new one was written. The new one goes to a file made afresh beside it
    (never through a name or link already there) and then takes Png's name."""
    directory, name = os.path.split(png)
    partial = None
    try:
        descriptor, partial = tempfile.mkstemp(dir=directory or ".", prefix=f".{name}.", suffix=".partial")
        umask = os.umask(0)
        os.umask(umask)
        os.fchmod(descriptor, 0o666 & ~umask)  # as open() would make it, not mkstemp's 0600
        with os.fdopen(descriptor, "wb") as f:
            # In the format its name says.
            kind = os.path.splitext(png)[1][1:] or "png"
            figure.savefig(f, dpi=100, format=kind, metadata=metadata if kind == "png" else None)
        os.replace(partial, png)
    except (OSError, ValueError) as e:
        if partial is not None and os.path.lexists(partial):
            os.remove(partial)
        sys.exit(f"chart: cannot write {png}: {getattr(e, 'strerror', None) or e}")


def main():
    parser = suite_results.Arguments(description=__doc__.split("\n\n")[0])
    parser.add_argument("--partial", action="store_true", help="draw a record of part of the suite")
    parser.add_argument("bench_json")
    parser.add_argument("png")
    args = parser.parse_args()
    results = suite_results.load(args.bench_json)
    # Within the console's 120 characters, as the summary's lines.
    print(textwrap.fill(f"chart: drawing {describe(args.bench_json, results)}".replace("\n", " "), 120,
                        subsequent_indent="  ", break_on_hyphens=False, break_long_words=False))
    if not results.rows:
        sys.exit(f"chart: {args.bench_json} does not say which rows it measured; "
                 "record it again with `make bench`")
    missing = results.missing()
    if missing and not args.partial:
        sys.exit(f"chart: {args.bench_json} holds only part of the suite: {len(missing)} of the "
                 f"chart's benchmarks are missing (for example {missing[0]}). Draw it anyway with "
                 "`make chart PARTIAL=1` (chart.py --partial).")
    if not results.routines():
        sys.exit(f"chart: {args.bench_json} has no figures to draw")
    draw(results, args.bench_json, args.png)
    print(f"chart: wrote {args.png}")


if __name__ == "__main__":
    suite_results.run(main, "chart")
