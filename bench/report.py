"""The results table: each figure's median over the runs of each program, the ratios ours/baseline
and ours/Chromium, and the targets beside them, as markdown; and the chart's data.

A ratio is taken round by round (ours in round i over the other program in round i, whose runs
were next to each other in time) and the table shows the median of those ratios, which a slow
spell of the machine disturbs less than a ratio of two medians.
"""

import statistics

PROGRAMS = ("ours", "baseline", "chromium")
TITLES = {"ours": "Marvek Tolin", "baseline": "WebKitGTK baseline", "chromium": "Chromium --app"}
KINDS = ("host", "web", "network", "other")


class Row:
    """One figure: per program, its values over the runs (or one value), and an optional target
    `check(row)` -> bool with its text."""

    def __init__(self, label, unit, values, target=None, check=None):
        self.label = label
        self.unit = unit
        self.values = values
        self.target = target
        self.check = check

    def median(self, program):
        values = self.values.get(program)
        return statistics.median(values) if values else None

    def ratio(self, program):
        """The median over the rounds of ours / `program`; None where a round has no value."""
        ours, other = self.values.get("ours"), self.values.get(program)
        if not ours or not other or len(ours) != len(other) or 0 in other:
            return None
        return statistics.median(a / b for a, b in zip(ours, other))

    def verdict(self):
        if self.check is None:
            return ""
        return "met" if self.check(self) else "missed"


def _ratio_at_most(limit, program):
    return lambda row: row.ratio(program) is not None and row.ratio(program) <= limit


def _ours(test):
    return lambda row: row.median("ours") is not None and test(row.median("ours"))


def startup_rows(runs, idle):
    """The rows of the start-up runs: `runs` maps each program to its runs (measure.run_once)."""
    def row(label, unit, pick, **target):
        return Row(label, unit, {p: [pick(r) for r in runs[p]] for p in runs}, **target)

    rows = [
        row("page navigation start", "ms", lambda r: r["navigation"]),
        row("window mapped", "ms", lambda r: r["mapped"]),
        row("first contentful paint", "ms", lambda r: r["paint"], target="≤ 1.05× baseline",
            check=_ratio_at_most(1.05, "baseline")),
        row("load event end", "ms", lambda r: r["load"]),
    ]
    for moment, when in (("loaded", "once loaded"), ("idle", f"after {idle:g} s idle")):
        for size in ("Pss", "Rss"):
            if size == "Pss":
                target = dict(target="≤ 0.6× baseline, ≤ 0.5× Chromium",
                              check=lambda r: _ratio_at_most(0.6, "baseline")(r)
                              and _ratio_at_most(0.5, "chromium")(r))
            else:
                target = {}
            rows.append(row(f"{size.upper()} {when}, all processes", "MB",
                            lambda r, m=moment, s=size: r[m]["total"][s] / 1024, **target))
            for kind in KINDS:
                rows.append(row(f"… {kind}", "MB", lambda r, m=moment, s=size, k=kind:
                                r[m].get(k, {}).get(s, 0) / 1024))
    return rows


def command_rows(results, total):
    """The rows of the command runs: `results` maps each transport to bench/command_rate's
    figures."""
    rows = []
    for transport, figures in results.items():
        rate = dict(target="≥ 5,000/s", check=_ours(lambda value: value >= 5000))
        rows += [
            Row(f"refused commands, {transport}, one at a time", "/s",
                {"ours": [figures["sequentialRate"]]}, **rate),
            Row(f"refused commands, {transport}, 100 in flight", "/s",
                {"ours": [figures["inFlightRate"]]}, **rate),
            Row(f"host RSS before {total:,} commands, {transport}", "MB",
                {"ours": [figures["before"] / 1024]}),
            Row(f"host RSS growth over {total:,} commands, {transport}", "MB",
                {"ours": [(figures["after"] - figures["before"]) / 1024]},
                target="≤ 5 MB", check=_ours(lambda value: value <= 5)),
        ]
    return rows


def size_rows(sizes):
    """`sizes` maps each program to its stripped executable's size in bytes."""
    return [Row("executable, stripped", "MB", {p: [b / 1e6] for p, b in sizes.items()},
                target="≤ 1.5 MB", check=_ours(lambda value: value <= 1.5))]


def _number(value, unit):
    if value is None:
        return "—"
    if unit == "ms" or unit == "/s":
        return f"{value:,.0f}"
    return f"{value:,.1f}" if abs(value) >= 10 else f"{value:,.2f}"


def _times(ratio):
    return "—" if ratio is None else f"{ratio:.2f}×"


def markdown(rows):
    lines = ["| figure | unit | " + " | ".join(TITLES[p] for p in PROGRAMS)
             + " | ours/baseline | ours/Chromium | target |",
             "|---|---|" + "---:|" * (len(PROGRAMS) + 2) + "---|"]
    for row in rows:
        target = f"{row.target}: **{row.verdict()}**" if row.target else ""
        lines.append(f"| {row.label} | {row.unit} | "
                     + " | ".join(_number(row.median(p), row.unit) for p in PROGRAMS)
                     + f" | {_times(row.ratio('baseline'))} | {_times(row.ratio('chromium'))}"
                     + f" | {target} |")
    return "\n".join(lines) + "\n"


def chart_data(rows, labels):
    """gnuplot's data: one block per entry of `labels` (a list of {row label: bar label}), each
    line a bar group with the programs' medians."""
    by_label = {row.label: row for row in rows}
    blocks = []
    for block in labels:
        lines = ["group " + " ".join(f'"{TITLES[p]}"' for p in PROGRAMS)]
        for label, bar in block.items():
            row = by_label[label]
            lines.append(f'"{bar}" ' + " ".join(f"{row.median(p):.1f}" for p in PROGRAMS))
        blocks.append("\n".join(lines))
    return "\n\n\n".join(blocks) + "\n"
