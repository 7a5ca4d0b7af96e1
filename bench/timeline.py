"""The start-up timeline: when each moment of a launch came, in milliseconds from just before the
program was started, taken from what each process shows without slowing it:

- the moments the app and the baseline note themselves (shell/startup_timeline.h,
  bench/baseline/baseline.c): the bench build keeps them in memory on the monotonic clock and
  writes them to the file MT_BENCH_TIMELINE names when it ends;
- when the engine's network and web processes were started (Chromium's network service and
  renderer), from the start time /proc/<pid>/stat gives each process, in the kernel's clock
  ticks since boot (10 ms steps here);
- the page's own navigation timing: its time origin (navigation start), the navigation entry's
  request start and response end, its first contentful paint and the end of its load event;
- the window manager taking the window on (measure.WindowWatch).

Every function that reads /proc takes the folder as `proc`, so that it can be given a fixture.
"""

import os
import statistics

# The moments in the order a launch passes them, with their labels. The first group is noted by
# the programs themselves; Chromium notes none of them.
MOMENTS = (
    ("program-entered", "program entered (its libraries loaded)"),
    ("toolkit-ready", "toolkit ready"),
    ("launch-allowed", "launch allowed (instance lock taken)"),
    ("engine-started", "network session made"),
    ("network-process", "network process started"),
    ("window-created", "window created"),
    ("load-requested", "load requested"),
    ("bus-registered", "name taken on the session bus"),
    ("web-process", "web process started"),
    ("window-shown", "window shown (asked of the toolkit)"),
    ("navigation", "navigation start"),
    ("request", "request start"),
    ("response-end", "response end"),
    ("paint", "first contentful paint"),
    ("mapped", "window mapped"),
    ("load", "load event end"),
)
LABELS = dict(MOMENTS)
# The moments the chart draws beside Chromium's.
CHARTED = ("toolkit-ready", "launch-allowed", "network-process", "load-requested", "web-process",
           "navigation", "response-end", "paint", "mapped")

# The engine's processes by the kind bench/programs.py gives them.
PROCESS_MOMENTS = {"network": "network-process", "web": "web-process"}


def parse_marks(text, origin_ns):
    """The moments a program noted (lines "name nanoseconds" on the monotonic clock), in ms from
    `origin_ns` on the same clock. Unknown names and unreadable lines are left out."""
    moments = {}
    for line in text.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] in LABELS and words[1].isdigit():
            moments[words[0]] = (int(words[1]) - origin_ns) / 1e6
    return moments


def read_marks(path, origin_ns):
    """parse_marks of the file at `path`; nothing when the program wrote none."""
    try:
        with open(path) as marks:
            return parse_marks(marks.read(), origin_ns)
    except FileNotFoundError:
        return {}


def start_ms(pid, boot_origin_ns, proc="/proc", ticks_per_second=None):
    """When process `pid` was started, in ms from `boot_origin_ns` on the clock since boot
    (CLOCK_BOOTTIME), as /proc/<pid>/stat tells it: its 22nd field, after a name that may hold any
    text."""
    ticks_per_second = ticks_per_second or os.sysconf("SC_CLK_TCK")
    with open(f"{proc}/{pid}/stat") as stat:
        fields = stat.read().rpartition(")")[2].split()
    started_ns = int(fields[19]) * 1_000_000_000 // ticks_per_second
    return (started_ns - boot_origin_ns) / 1e6


def engine_starts(kinds, boot_origin_ns, proc="/proc", ticks_per_second=None):
    """The first start of each of the engine's kinds of process: `kinds` maps each process of the
    program to its kind (host, web, network, other)."""
    moments = {}
    for pid, kind in kinds.items():
        moment = PROCESS_MOMENTS.get(kind)
        if moment is None:
            continue
        try:
            started = start_ms(pid, boot_origin_ns, proc, ticks_per_second)
        except (FileNotFoundError, ProcessLookupError):
            continue  # ended while we looked
        moments[moment] = min(started, moments.get(moment, started))
    return moments


def page_moments(timings, start_wall_ms):
    """The page's moments from its report (bench/pages/startup.html), in ms from `start_wall_ms`
    on the wall clock, which is the clock of performance.timeOrigin."""
    navigation = timings["timeOrigin"] - start_wall_ms
    moments = {"navigation": navigation,
               "paint": navigation + timings["firstContentfulPaint"],
               "load": navigation + timings["loadEventEnd"]}
    for moment, name in (("request", "requestStart"), ("response-end", "responseEnd")):
        if timings.get(name):
            moments[moment] = navigation + timings[name]
    return moments


def _values(runs, program, moment):
    """The moment's values over the rounds of `program`, None where a round lacks it."""
    return [run.get("moments", {}).get(moment) for run in runs.get(program, [])]


def median(runs, program, moment):
    values = [value for value in _values(runs, program, moment) if value is not None]
    return statistics.median(values) if values else None


def difference(runs, program, other, moment):
    """The median over the rounds of `program`'s moment minus `other`'s in the same round; None
    unless both have it in every round."""
    ours, theirs = _values(runs, program, moment), _values(runs, other, moment)
    if not ours or len(ours) != len(theirs) or None in ours or None in theirs:
        return None
    return statistics.median(a - b for a, b in zip(ours, theirs))


def markdown(runs, titles, floor="baseline-cairo"):
    """The timeline's table: a row per moment that any program has, a column per program in
    `titles` ({program: title}) that ran, each cell a median in ms, and ours less the floor's
    (the same renderers' baseline) round by round."""
    programs = [program for program in titles if program in runs]
    compare = "ours" in runs and floor in runs
    lines = ["| moment, ms from the program's start | " + " | ".join(titles[p] for p in programs)
             + (" | ours − floor |" if compare else " |"),
             "|---|" + "---:|" * (len(programs) + compare)]
    for moment, label in MOMENTS:
        cells = [median(runs, program, moment) for program in programs]
        if all(cell is None for cell in cells):
            continue
        line = f"| {label} | " + " | ".join("—" if c is None else f"{c:,.0f}" for c in cells)
        if compare:
            gap = difference(runs, "ours", floor, moment)
            line += " | " + ("—" if gap is None else f"{gap:+,.0f}")
        lines.append(line + " |")
    return "\n".join(lines) + "\n"


def chart_data(runs, titles):
    """gnuplot's block for the timeline: a header naming the programs, then a line per charted
    moment with each program's median (NaN where it has none)."""
    programs = list(titles)
    lines = ["moment " + " ".join(f'"{titles[p]}"' for p in programs)]
    for moment in CHARTED:
        cells = [median(runs, program, moment) for program in programs]
        lines.append(f'"{LABELS[moment]}" '
                     + " ".join("NaN" if c is None else f"{c:.1f}" for c in cells))
    return "\n".join(lines) + "\n"
