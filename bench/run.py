"""make bench: the app against the smallest WebKitGTK program and Debian's Chromium on the same
local https page, then the app's command rate and executable size. Prints one table and writes
it, with the machine's description and a chart, to bench/results/.

    python3 bench/run.py [--build build/bench] [--runs 10] [--idle 60] [--commands 100000]
    python3 bench/run.py --configs shipped,skia-cpu,skia-cpu+cache-viewer [--runs 5] [--idle 20]

Quick try-out: --runs 3 --idle 5 --commands 5000. Runs on a virtual display when there is no
DISPLAY.

With --configs, only the app runs, under each named configuration in turn (bench/configs.py:
engine variables, and engine settings that the bench build alone takes from MT_BENCH_TRIAL),
and the table, written to bench/results/<--name>.md, shows per configuration its memory, its
first paint and the frame figures of the frames page, each with its noise.

Each round starts each program once, one after the other, and measures it alone: its window,
its page's first paint and load, the other moments of its start-up timeline (bench/timeline.py),
and its memory once loaded and after the idle time, then stops it; then starts it again on the
frames page (bench/pages/frames.html: a VP8 clip, a CSS animation and the camera's preview, which
counts their frames for five seconds) before the next program starts (unless --no-frames). Running the programs side by side would be quicker, but a
process's PSS divides the pages it shares among all processes that map them, so a second WebKit
program running at the same time would lower the memory of both. The order changes from round to
round (round_orders) so that each program follows each other one as often.
"""

import argparse
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timezone
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "demo"))
sys.path.insert(0, str(ROOT / "tools"))

import command_rate  # noqa: E402
import configs  # noqa: E402
import fixture  # noqa: E402
import machine  # noqa: E402
import mappings  # noqa: E402
import report  # noqa: E402
import timeline  # noqa: E402
from measure import WindowWatch, frames_once, run_once  # noqa: E402
from programs import App, Baseline, Chromium, spki_hash  # noqa: E402
from server import DemoServer  # noqa: E402
from session_bus import SessionBus  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402
from vp8_clip import make_clip  # noqa: E402

ATTEMPTS = 3  # a run that fails (a window or report that never comes) is tried again



def chart_groups(idle):
    """The chart's bar groups: the table's row labels and their labels on the chart."""
    return [
        {"window mapped": "window mapped", "first contentful paint": "first paint",
         "load event end": "load event end"},
        {"PSS once loaded, all processes": "PSS loaded",
         f"PSS after {idle:g} s idle, all processes": "PSS idle",
         "RSS once loaded, all processes": "RSS loaded",
         f"RSS after {idle:g} s idle, all processes": "RSS idle"},
    ]


def cache_value(build, name):
    """A value from the build's CMake cache, e.g. MT_BENCH_PORT (bench/CMakeLists.txt)."""
    cache = (build / "CMakeCache.txt").read_text()
    return re.search(rf"^{name}:\w+=(.*)$", cache, re.MULTILINE).group(1)


def certificate_of(build):
    return build / "dev-certificate" / "localhost-cert.pem"


@contextlib.contextmanager
def stage(build):
    """What every run needs around the programs: a virtual display when there is none, a session
    bus, the bench pages' server with the build's certificate, and the window watch. Yields
    (server, watch, env, where), `where` describing the display; stops them all afterwards."""
    display = VirtualDisplay().start() if not os.environ.get("DISPLAY") else None
    where = (f"Xvfb {display.width}×{display.height} with openbox" if display
             else f"DISPLAY {os.environ['DISPLAY']}")
    bus = SessionBus().start()
    key = build / "dev-certificate" / "localhost-key.pem"
    server = DemoServer(int(cache_value(build, "MT_BENCH_PORT")), HERE / "pages",
                        certificate_of(build), key).start()
    watch = None
    try:
        env = bus.env(display.env() if display else os.environ)
        watch = WindowWatch(env)
        yield server, watch, env, where
    finally:
        if watch:
            watch.stop()
        server.stop()
        bus.stop()
        if display:
            display.stop()


def measured(program, server, watch, env, certificate, idle, frames=True):
    """The start-up page's run and then, unless left out, the frames page's."""
    for attempt in range(1, ATTEMPTS + 1):
        try:
            fixture.show(server, "startup")
            run = run_once(program, server, watch, env, server.url, certificate, idle)
            if frames:
                fixture.show(server, "frames")
                run["frames"] = frames_once(program, server, env, server.url, certificate)
            return run
        except (RuntimeError, TimeoutError) as error:
            print(f"  {program.label}: attempt {attempt} failed: {error}", flush=True)
    raise RuntimeError(f"{program.label} failed {ATTEMPTS} times in a row")


def startup(programs, server, watch, env, certificate, runs, idle, frames=True):
    fixture.add_routes(server)
    with tempfile.TemporaryDirectory(prefix="mt-bench-clip-") as folder:
        fixture.add_frames_routes(server, make_clip(os.path.join(folder, "clip.webm")))
    # A first round that is not counted brings each program's files into the page cache.
    for program in programs:
        measured(program, server, watch, env, certificate, 0, frames)
    results = {program.name: [] for program in programs}
    for number, order in enumerate(round_orders(len(programs), runs)):
        for program in (programs[index] for index in order):
            run = measured(program, server, watch, env, certificate, idle, frames)
            results[program.name].append(run)
            moments = run["moments"]
            line = (f"round {number + 1}/{runs} {program.label:<20} window {run['mapped']:6.0f} ms"
                    f"  load requested {moments.get('load-requested', float('nan')):6.0f} ms"
                    f"  navigation {run['navigation']:6.0f} ms  paint {run['paint']:6.0f} ms"
                    f"  load {run['load']:6.0f} ms"
                    f"  PSS {run['loaded']['total']['Pss'] / 1024:6.1f} MB loaded,"
                    f" {run['idle']['total']['Pss'] / 1024:6.1f} MB idle")
            if frames:
                counts = run["frames"]
                line += (f";  per s: animation {counts['animationFps']:.1f},"
                         f" clip {counts['clipFps']:.1f}, camera {counts['cameraFps']:.1f}")
            print(line, flush=True)
    return results


def round_orders(count, rounds):
    """The order of the programs (indexes below `count`) in each of `rounds` rounds: rows of a
    balanced Latin square (Williams), so that over every `count` rounds (twice that for an odd
    count) each program runs in each place as often and follows each other program as often. A
    program's start is slowed by what the one before it leaves behind (its processes still
    exiting, its files still being written), which a plain rotation, where each program always
    follows the same one, charges to one program alone."""
    first = [0]
    low, high = 1, count - 1
    while len(first) < count:
        first.append(low)
        low += 1
        if len(first) < count:
            first.append(high)
            high -= 1
    rows = [[(place + shift) % count for place in first] for shift in range(count)]
    if count % 2:
        rows += [list(reversed(row)) for row in rows]
    return [rows[number % len(rows)] for number in range(rounds)]


def stripped_sizes(executables):
    sizes = {}
    with tempfile.TemporaryDirectory() as folder:
        for name, path in executables.items():
            copy = Path(folder) / name
            subprocess.run(["strip", "-o", str(copy), str(path)], check=True)
            sizes[name] = copy.stat().st_size
    return sizes


def write_results(out, heading, machine_lines, table, notes, rows, runs, idle):
    out.mkdir(parents=True, exist_ok=True)
    data = out / "latest.dat"
    data.write_text(report.chart_data(rows, chart_groups(idle)) + "\n\n"
                    + timeline.chart_data(runs, {p: report.TITLES[p] for p in report.PROGRAMS}))
    try:
        subprocess.run(["gnuplot", "-e", f"data='{data}'; out='{out / 'latest.png'}'; "
                        f"title='{heading}'", str(HERE / "chart.gp")], check=True)
    finally:
        data.unlink()
    (out / "latest.md").write_text(
        f"# {heading}\n\n" + "\n".join(f"- {name}: {value}" for name, value in machine_lines)
        + "\n\n" + table + "\n" + notes + "\n\n![chart](latest.png)\n")


def compare_configs(args):
    """The app alone under each named configuration, alternating them round by round."""
    began = time.monotonic()
    load_at_start = os.getloadavg()
    names = args.configs.split(",")
    build = args.build.resolve()
    built_from = machine.source(cache_value(build, "CMAKE_HOME_DIRECTORY"))
    app = build / "bench" / "marvek-tolin-desktop-bench"
    programs = [App(app, name, configs.environment(name)) for name in names]
    with stage(build) as (server, watch, env, where):
        runs = startup(programs, server, watch, env, certificate_of(build), args.runs, args.idle,
                       not args.no_frames)
    table = (report.config_markdown(runs, args.idle, reference=names[0])
             + "\nStart-up timeline (medians):\n\n"
             + timeline.markdown(runs, {name: name for name in names}))
    legend = "\n".join(f"- {name}: {configs.describe(name)}" for name in names)
    heading = (f"make bench, configurations of the app, {datetime.now(timezone.utc):%Y-%m-%d %H:%M}"
               f" UTC, {args.runs} rounds, {args.idle:g} s idle")
    notes = (
        f"Each cell: the median of {args.runs} rounds ± the median absolute deviation. The "
        "configurations alternate round by round, each started alone; memory as in latest.md "
        "(the start-up page, 2 s after its load and after the idle time). Frames: the frames "
        "page (bench/pages/frames.html), counted for 5 s after everything plays; the clip is "
        "25 frames/s. A configuration keeps first paint and the frames when no median is worse "
        f"than {names[0]}'s by more than twice the two deviations together (1 frame/s at "
        f"least).\n\nTotal wall time: {(time.monotonic() - began) / 60:.1f} min.")
    print("\n" + legend + "\n\n" + table + "\n" + notes)
    args.out.mkdir(parents=True, exist_ok=True)
    path = args.out / f"{args.name}.md"
    described = machine.describe(where, built_from, machine.load(load_at_start, os.getloadavg()))
    path.write_text(f"# {heading}\n\n" + "\n".join(
        f"- {name}: {value}" for name, value in described)
        + "\n\nConfigurations:\n\n" + legend + "\n\n" + table + "\n" + notes + "\n")
    print(f"results: {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "bench")
    parser.add_argument("--runs", type=int, default=10, help="rounds; each figure is a median")
    parser.add_argument("--idle", type=float, default=60, help="seconds idle before the "
                        "second memory reading")
    parser.add_argument("--commands", type=int, default=100_000,
                        help="refused commands per transport")
    parser.add_argument("--out", type=Path, default=HERE / "results")
    parser.add_argument("--configs", help="comma-separated configurations of the app to compare "
                        f"instead (bench/configs.py: {', '.join(configs.CONFIGS)}; join with +)")
    parser.add_argument("--name", default="configs",
                        help="with --configs or --programs: the results file's name, without .md")
    parser.add_argument("--programs", help="comma-separated programs to compare alone, without "
                        "the command runs: ours, baseline, baseline-cairo, chromium")
    parser.add_argument("--no-frames", action="store_true",
                        help="leave out the frames page: start-up and memory only")
    args = parser.parse_args()
    if args.configs:
        return compare_configs(args)
    began = time.monotonic()
    load_at_start = os.getloadavg()
    build = args.build.resolve()
    # Before the run, while the source is the one built.
    built_from = machine.source(cache_value(build, "CMAKE_HOME_DIRECTORY"))
    app = build / "bench" / "marvek-tolin-desktop-bench"
    baseline = build / "bench" / "mt-bench-baseline"
    # The baseline twice: with GTK's and the engine's default renderers, and with the ones the
    # app chooses (shell/gtk/gtk_backend.cpp), whose difference from the app is the host's own
    # cost.
    programs = [App(app), Baseline(baseline),
                Baseline(baseline, "baseline-cairo", "baseline, our renderers",
                         {"GSK_RENDERER": "cairo", "WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1"}),
                Chromium(spki_hash(certificate_of(build)))]
    if args.programs:
        chosen = args.programs.split(",")
        programs = [program for program in programs if program.name in chosen]

    with stage(build) as (server, watch, env, where):
        runs = startup(programs, server, watch, env, certificate_of(build), args.runs, args.idle,
                       not args.no_frames)
        commands = {}
        for transport in command_rate.TRANSPORTS if not args.programs else ():
            commands[transport] = command_rate.measure(app, server, env, transport, args.commands)
            print(f"commands, {transport}: {commands[transport]['sequentialRate']:,.0f}/s one at "
                  f"a time, {commands[transport]['inFlightRate']:,.0f}/s 100 in flight", flush=True)

    executables = {"ours": build / "marvek-tolin-desktop",
                   "baseline": build / "bench" / "mt-bench-baseline",
                   "chromium": Path("/usr/lib/chromium/chromium")}
    sizes = stripped_sizes({name: path for name, path in executables.items()
                            if name in runs or not args.programs})
    rows = (report.startup_rows(runs, args.idle) + report.command_rows(commands, args.commands)
            + report.size_rows(sizes))
    table = (report.markdown(rows) + "\nStart-up timeline (medians; the engine's processes to "
             "10 ms, as the kernel counts their start):\n\n"
             + timeline.markdown(runs, report.TITLES)
             + "\nTargets, each the median of the ratios round by round:\n\n"
             + report.target_lines(rows, runs))
    if "ours" in runs and "baseline-cairo" in runs:
        # The host's own cost over the engine's floor with the same renderer, where it lies.
        table += "\n" + mappings.markdown(mappings.differences(
            [run["host_mappings"] for run in runs["ours"]],
            [run["host_mappings"] for run in runs["baseline-cairo"]]),
            "Marvek Tolin", "baseline, our renderers")
    minutes = (time.monotonic() - began) / 60
    full = (args.runs, args.idle, args.commands) == (10, 60, 100_000)
    kind = "full run" if full else (f"QUICK RUN (--runs {args.runs} --idle {args.idle:g} "
                                    f"--commands {args.commands}), not the full one")
    heading = f"make bench, {datetime.now(timezone.utc):%Y-%m-%d %H:%M} UTC, {kind}"
    notes = (
        f"Medians of {args.runs} run{'s' * (args.runs != 1)} per program, alternating the "
        "programs; each ratio is the median of the ratios taken round by round. Times are "
        "counted from just before the "
        "program is started (wall clock, the clock of the page's performance.timeOrigin; the "
        "monotonic clock for the moments the app and the baseline note, written when they end; "
        "the kernel's start time for the engine's processes); the "
        "window counts when the window manager takes it on. Memory is summed over all of a "
        "program's processes from /proc/<pid>/smaps_rollup, 2 s after the page reported its "
        f"load and {args.idle:g} s after; kinds: host (the process started), web (WebKit's web "
        "process, Chromium's renderers), network, other (sandbox launchers and the D-Bus proxy; "
        "Chromium's GPU process, zygotes, utilities and crash handlers). Commands: one run of "
        f"{args.commands:,} per transport, each rate the median of ten blocks. The executables "
        "alone: ours and the baseline use the system's WebKitGTK libraries.\n\n"
        f"Total wall time: {minutes:.1f} min.")
    print("\n" + table + "\n" + notes)
    described = machine.describe(where, built_from, machine.load(load_at_start, os.getloadavg()))
    if args.programs:
        # Some programs only: no chart, and the full run's results stay.
        args.out.mkdir(parents=True, exist_ok=True)
        path = args.out / f"{args.name}.md"
        path.write_text(f"# {heading}, programs: {args.programs}\n\n" + "\n".join(
            f"- {name}: {value}" for name, value in described)
            + "\n\n" + table + "\n" + notes + "\n")
        print(f"results: {path}")
        return
    write_results(args.out, heading, described, table, notes, rows, runs, args.idle)
    print(f"results: {args.out / 'latest.md'}, {args.out / 'latest.png'}")


if __name__ == "__main__":
    main()
