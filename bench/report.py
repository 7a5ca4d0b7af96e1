"""The results table: each figure's median over the runs of each program, the ratios ours/baseline
and ours/Chromium, and the targets beside them, as markdown; and the chart's data.

A ratio is taken round by round (ours in round i over the other program in round i, whose runs
were next to each other in time) and the table shows the median of those ratios, which a slow
spell of the machine disturbs less than a ratio of two medians.
"""

import statistics

PROGRAMS = ("ours", "baseline", "baseline-cairo", "chromium")
TITLES = {"ours": "Marvek Tolin", "baseline": "WebKitGTK baseline",
          "baseline-cairo": "baseline, our renderers", "chromium": "Chromium --app"}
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
        # A frame figure of -1 is a source the program could not run.
        if (not ours or not other or len(ours) != len(other)
                or any(value <= 0 for value in ours + other)):
            return None
        return statistics.median(a / b for a, b in zip(ours, other))

    def verdict(self):
        if self.check is None:
            return ""
        met = self.check(self)
        # None: a program the target is measured against did not run.
        return "not measured" if met is None else "met" if met else "missed"


# The start-up targets, each a ratio of ours to another program taken round by round: the row,
# the program and the largest ratio that meets it.
START_TARGETS = (
    ("first contentful paint", "chromium", 1.00),
    ("first contentful paint", "baseline-cairo", 0.90),
    ("window mapped", "baseline-cairo", 1.00),
    ("PSS once loaded, all processes", "chromium", 1.00),
)


def _ratio_at_most(limit, program):
    return lambda row: None if row.ratio(program) is None else row.ratio(program) <= limit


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
    if all("frames" in r for program_runs in runs.values() for r in program_runs):
        for label, unit, name in FRAME_FIGURES:
            rows.append(row(f"{label}, frames page", unit, lambda r, n=name: r["frames"][n]))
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
             + " | ours/baseline | ours/baseline, our renderers | ours/Chromium | target |",
             "|---|---|" + "---:|" * (len(PROGRAMS) + 3) + "---|"]
    for row in rows:
        target = f"{row.target}: **{row.verdict()}**" if row.target else ""
        lines.append(f"| {row.label} | {row.unit} | "
                     + " | ".join(_number(row.median(p), row.unit) for p in PROGRAMS)
                     + f" | {_times(row.ratio('baseline'))}"
                     + f" | {_times(row.ratio('baseline-cairo'))}"
                     + f" | {_times(row.ratio('chromium'))} | {target} |")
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


# The frame figures of the frames page (bench/pages/frames.html): label, unit, its report's name.
FRAME_FIGURES = (("animation frames", "/s", "animationFps"),
                 ("clip requestVideoFrameCallback", "/s", "clipFps"),
                 ("camera requestVideoFrameCallback", "/s", "cameraFps"))


def frames_kept(runs, floor="baseline-cairo"):
    """Whether ours keeps every frame figure: those the floor (the baseline with our renderers)
    can run no worse than the floor's beyond their noise (keeps), the camera, which only ours is
    given, running at all. None when a program ran without the frames page; else the figures
    lost."""
    if "ours" not in runs or floor not in runs or not all(
            "frames" in r for r in runs["ours"] + runs[floor]):
        return None
    lost = []
    for label, _unit, name in FRAME_FIGURES:
        ours = [r["frames"][name] for r in runs["ours"]]
        theirs = [r["frames"][name] for r in runs[floor]]
        if min(theirs) < 0:
            if statistics.median(ours) <= 0:
                lost.append(label)
        elif not keeps(ours, theirs, higher_is_better=True):
            lost.append(label)
    return lost


def target_lines(rows, runs):
    """The start-up targets, one line each: the ratio and whether it is met."""
    by_label = {row.label: row for row in rows}
    lines = []
    for label, program, limit in START_TARGETS:
        row = by_label.get(label)
        ratio = row.ratio(program) if row else None
        verdict = "not measured" if ratio is None else "met" if ratio <= limit else "missed"
        lines.append(f"- {label} ≤ {limit:.2f}× {TITLES[program]}: {_times(ratio)}, **{verdict}**")
    lost = frames_kept(runs)
    verdict = ("not measured" if lost is None else "met" if not lost
               else "missed: " + ", ".join(lost))
    lines.append("- every frame figure kept (animation and clip within noise of "
                 f"{TITLES['baseline-cairo']}, the camera running): **{verdict}**")
    return "\n".join(lines) + "\n"


def _frames(name):
    return lambda r: r["frames"][name] if "frames" in r else None


def config_figures(idle):
    """The rows of a comparison of configurations, (label, unit, value of a run), in three
    groups: memory, times, frames."""
    memory = [("PSS once loaded, all processes", "MB",
               lambda r: r["loaded"]["total"]["Pss"] / 1024)]
    for kind in KINDS[:3]:
        memory.append((f"… {kind}", "MB",
                       lambda r, k=kind: r["loaded"].get(k, {}).get("Pss", 0) / 1024))
    memory.append((f"PSS after {idle:g} s idle, all processes", "MB",
                   lambda r: r["idle"]["total"]["Pss"] / 1024))
    memory.append(("… web", "MB", lambda r: r["idle"].get("web", {}).get("Pss", 0) / 1024))
    times = [("first contentful paint", "ms", lambda r: r["paint"]),
             ("load event end", "ms", lambda r: r["load"])]
    frames = [(label, unit, _frames(name)) for label, unit, name in FRAME_FIGURES]
    return memory, times, frames


def spread(values):
    """The median absolute deviation: half the runs lie within it of the median."""
    middle = statistics.median(values)
    return statistics.median(abs(v - middle) for v in values)


def keeps(values, reference, higher_is_better):
    """Whether `values` are no worse than `reference` beyond their noise: the medians may differ
    by at most twice the two spreads together (and by 1 for frame counts, which are whole frames
    in five seconds)."""
    allowed = 2 * (spread(values) + spread(reference))
    if higher_is_better:
        allowed = max(allowed, 1)
        return statistics.median(values) >= statistics.median(reference) - allowed
    return statistics.median(values) <= statistics.median(reference) + allowed


def config_markdown(runs, idle, reference="shipped"):
    """A table of configurations: `runs` maps each configuration to its runs (measure.run_once,
    each with its frames run under "frames"). Each cell is the median ± the spread; then the
    ratios of total PSS and of first paint to `reference`'s (the median of the ratios round by
    round), and whether first paint and every frame figure are kept."""
    names = list(runs)
    memory, times, frames = config_figures(idle)
    lines = ["| figure | unit | " + " | ".join(names) + " |",
             "|---|---|" + "---:|" * len(names)]
    values = {}
    for label, unit, pick in memory + times + frames:
        cells = []
        for name in names:
            picked = [pick(r) for r in runs[name]]
            picked = [v for v in picked if v is not None]
            values[label, name] = picked
            if not picked:
                cells.append("—")
            else:
                middle, noise = statistics.median(picked), spread(picked)
                cells.append(f"{_number(middle, unit)} ±{_number(noise, unit)}"
                             if unit != "/s" else f"{middle:.1f} ±{noise:.1f}")
        lines.append(f"| {label} | {unit} | " + " | ".join(cells) + " |")
    def ratio(name, pick):
        ours, other = [pick(r) for r in runs[name]], [pick(r) for r in runs.get(reference, [])]
        return (_times(statistics.median(a / b for a, b in zip(ours, other)))
                if other and len(ours) == len(other) else "—")

    ratios, paints, verdicts = [], [], []
    for name in names:
        ratios.append(ratio(name, memory[0][2]))
        paints.append(ratio(name, times[0][2]))
        checks = [(times[0][0], False)] + [(label, True) for label, _unit, _pick in frames]
        lost = [label for label, higher in checks
                if values[label, name] and values[label, reference]
                and not keeps(values[label, name], values[label, reference], higher)]
        verdicts.append("—" if name == reference else
                        ("yes" if not lost else "no: " + ", ".join(lost)))
    lines.append(f"| total PSS / {reference} | | " + " | ".join(ratios) + " |")
    lines.append(f"| first paint / {reference} | | " + " | ".join(paints) + " |")
    lines.append("| first paint and frames kept | | " + " | ".join(verdicts) + " |")
    return "\n".join(lines) + "\n"
