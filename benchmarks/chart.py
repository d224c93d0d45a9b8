#!/usr/bin/env python3
"""Draws the suite's throughput against size: chart.py BENCH_JSON PNG.

Two panels, independent calls (throughput) and dependent calls (latency), over random bytes at
an aligned start; one line per routine, GB/s against buffer size, both on log scales.
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FuncFormatter  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite_results  # noqa: E402

# The program's own routines are solid lines, the libraries' and the peers' dashed; abseil's
# CityHash takes the colour of ours.


def size_label(size, _):
    return f"{int(size) // 1024}K" if size >= 1024 else str(int(size))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: chart.py BENCH_JSON PNG")
    results = suite_results.load(sys.argv[1])
    routines = results.routines()
    if not routines:
        sys.exit(f"{sys.argv[1]}: no benchmark figures to draw")

    figure, panels = plt.subplots(1, 2, figsize=(14, 7), sharey=True)
    kinds = {r["routine"]: r["kind"] for r in results.rows}
    colours = plt.get_cmap("tab10")
    own = [r for r in routines if not r.startswith("abseil_")]
    colour = {r: colours(own.index(r.removeprefix("abseil_")) % 10 if r.removeprefix("abseil_") in own
                         else (len(own) + i) % 10) for i, r in enumerate(routines)}
    for panel, mode in zip(panels, ("throughput", "latency")):
        for routine in routines:
            series = results.series(routine, mode, "random", 0)
            if not series:
                continue
            panel.plot([s for s, _ in series], [f["gbps"] for _, f in series], marker="o",
                       markersize=3, linewidth=1.6, color=colour[routine],
                       linestyle="-" if kinds.get(routine) == "ours" else "--", label=routine)
        panel.set_xscale("log", base=2)
        panel.set_yscale("log")
        panel.xaxis.set_major_formatter(FuncFormatter(size_label))
        panel.set_xlabel("buffer size (bytes)")
        panel.set_title({"throughput": "throughput: independent calls",
                         "latency": "latency: each call waits for the previous result"}[mode])
        panel.grid(True, which="both", alpha=0.3)
    panels[0].set_ylabel("GB/s (median)")

    context = results.context
    figure.suptitle(f"hashbench suite on {context.get('host_name', 'unknown host')}, "
                    f"{context.get('date', '')[:10]} "
                    f"({context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz; "
                    "random bytes, aligned start)", fontsize=13)
    handles, labels = panels[0].get_legend_handles_labels()
    figure.legend(handles, labels, loc="lower center", ncol=5, frameon=False, fontsize=11)
    figure.tight_layout(rect=(0, 0.1, 1, 0.95))
    figure.savefig(sys.argv[2], dpi=100)
    print(f"wrote {sys.argv[2]}")


if __name__ == "__main__":
    main()
