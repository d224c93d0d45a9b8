#!/usr/bin/env python3
"""Draws which routine is fastest at which size: chart.py [--partial] BENCH_JSON PNG

Calls as the report makes them (independent calls over zero bytes at an aligned start). One
panel per family (CRC-32, CRC-32C, 32-bit hashes, 64-bit hashes), two by two: above, GB/s
against buffer size under the read limit, the ceiling of every family, drawn in each; below,
each routine relative to the fastest of its family at that size, so that close lines come
apart. Each median line has a band over the middle half of the repetitions. Solid lines with
filled markers are ours, dashed ones with hollow markers a library's, dash-dotted ones with
hollow markers a peer's, dotted ones with crosses our own yardsticks, and the wide grey line
the read limit; every line has a marker of its own. Each family's legend lies below it.

A record of part of the suite is refused unless --partial is given.
"""

import os
import sys
import tempfile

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
MARKERS = ["o", "s", "^", "D", "v", "P", "X", "<", ">", "*", "h", "d"]
# Inches of the figure: a family's panels, a line of its legend, the space for axis labels.
ABSOLUTE, RELATIVE, LEGEND_LINE, LABELS = 4.2, 2.4, 0.24, 0.9


def size_label(size, _=None):
    return f"{int(size) // 1024}K" if size >= 1024 else str(int(size))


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
    """The suite's arguments that shape its figures, without Google Benchmark's prefix."""
    kept = [a.removeprefix("--benchmark_") for a in arguments.split()
            if a.startswith("--benchmark_")
            and not a.startswith(("--benchmark_out", "--benchmark_display", "--benchmark_format"))]
    if not any(a.startswith("repetitions=") for a in kept):
        kept.insert(0, f"repetitions={repetitions}")
    return " ".join(kept)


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
    top, bottom = 1.0, 0.7  # the title above, the styles' key and the record's description below
    figure = plt.figure(figsize=(15, sum(heights) + top + bottom))
    grid = figure.add_gridspec(len(heights), 2, height_ratios=heights, hspace=0.0, wspace=0.12,
                               left=0.06, right=0.98, top=1 - top / (sum(heights) + top + bottom),
                               bottom=bottom / (sum(heights) + top + bottom))
    colours = plt.get_cmap("tab10")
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
            for panel, scale in ((absolute, lambda s: 1), (relative, lambda s: fastest[s])):
                panel.plot(sizes, [f["gbps"] / scale(s) for s, f in points],
                           label=suite_results.title(row), **style)
                if all("q1" in f for _, f in points):
                    panel.fill_between(sizes, [f["q1"] / scale(s) for s, f in points],
                                       [f["q3"] / scale(s) for s, f in points],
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
            relative.set_ylabel("relative to the fastest")
        # Below the panels, outside the data.
        relative.legend(*absolute.get_legend_handles_labels(), loc="upper center",
                        bbox_to_anchor=(0.5, -LABELS / 1.6 / RELATIVE), ncol=2, fontsize=10, frameon=False)
        for panel in (absolute, relative):
            panel.set_xscale("log", base=2)
            panel.xaxis.set_major_locator(FixedLocator([4 ** k for k in range(9)]))
            panel.xaxis.set_major_formatter(FuncFormatter(size_label))
            panel.xaxis.set_minor_locator(NullLocator())
            panel.grid(True, which="major", alpha=0.3)
            # The report's buffers: 1 to 51,200 bytes; beyond them only the suite measures.
            panel.axvspan(LARGEST, max(results.sizes()) * 1.15, color="grey", alpha=0.15, linewidth=0)
            panel.axvline(LARGEST, color="grey", linewidth=1, linestyle=":")
        absolute.text(LARGEST / 1.08, high * 1.4, "report's sizes: 1 to 51,200 B", ha="right", va="top",
                      fontsize=9, color="dimgrey")
    height = sum(heights) + top + bottom
    figure.suptitle("Which routine is fastest at which size, by family, under the read limit: independent "
                    "calls over zero bytes\nat an aligned start, as the report makes them", fontsize=14,
                    y=1 - 0.25 / height)
    kinds = {r["kind"] for r in rows if suite_results.family(r) is not None}
    key = [text for kind, text in KEY if kind in kinds or (kind == "limit" and limit)]
    figure.text(0.5, 0.45 / height, "   ".join(key + ["band: the middle half of the repetitions"]),
                ha="center", fontsize=10.5)
    figure.text(0.5, 0.1 / height, describe(path, results), ha="center", fontsize=9, color="dimgrey")
    save(figure, png)
    return figure


def save(figure, png):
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
            figure.savefig(f, dpi=100, format=os.path.splitext(png)[1][1:] or "png")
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
    print(f"chart: drawing {describe(args.bench_json, results)}".replace("\n", " "))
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
