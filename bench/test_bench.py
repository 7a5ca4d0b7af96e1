"""Tests of the benchmark's pure parts: reading process memory from a fixture /proc, the results
table's medians, ratios and targets, and the start-up timeline's readings and table."""

import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tools"))

import configs  # noqa: E402
import mappings  # noqa: E402
import report  # noqa: E402
import run as bench_run  # noqa: E402
import timeline  # noqa: E402
from process_memory import (memory, parse_smaps_rollup, process_tree,  # noqa: E402
                            processes_mentioning)

ROLLUP = """55d4c9a6e000-7ffd2b1f3000 ---p 00000000 00:00 0                          [rollup]
Rss:              {rss} kB
Pss:              {pss} kB
Pss_Dirty:         9000 kB
Pss_Anon:          8000 kB
Pss_File:          7000 kB
Pss_Shmem:          517 kB
Shared_Clean:     60000 kB
Private_Dirty:    41000 kB
Swap:                 0 kB
SwapPss:              0 kB
"""


class FakeProc:
    """A /proc folder of made-up processes: pid -> (name, state, parent, arguments, rollup)."""

    def __init__(self, processes):
        self._folder = tempfile.TemporaryDirectory()
        self.path = self._folder.name
        (Path(self.path) / "self").mkdir()  # not a process: to be skipped
        for pid, (name, state, parent, arguments, rollup) in processes.items():
            folder = Path(self.path) / str(pid)
            folder.mkdir()
            (folder / "stat").write_text(f"{pid} ({name}) {state} {parent} {pid} 0 0 -1 4194560\n")
            (folder / "cmdline").write_bytes(b"".join(a.encode() + b"\0" for a in arguments))
            (folder / "smaps_rollup").write_text(rollup)

    def close(self):
        self._folder.cleanup()


def rollup(pss, rss):
    return ROLLUP.format(pss=pss, rss=rss)


class ProcessMemoryTest(unittest.TestCase):
    def setUp(self):
        self.proc = FakeProc({
            100: ("host", "S", 1, ["/app"], rollup(1000, 2000)),
            # A name with a parenthesis and spaces, as a thread-named process may have.
            101: ("Web) Content (1", "S", 100, ["/web", "4"], rollup(300, 900)),
            102: ("net", "S", 101, ["/net"], rollup(20, 80)),
            103: ("gone", "Z", 100, [], ""),
            # Forked processes may show all their arguments as one string.
            104: ("zyg", "S", 100, ["/app --type=renderer --profile=/tmp/p1"], rollup(5, 7)),
            200: ("other", "S", 1, ["/other"], rollup(99999, 99999)),
            300: ("crash", "S", 1, ["/handler", "--database=/tmp/p1/crash"], rollup(4, 6)),
        })
        self.addCleanup(self.proc.close)

    def test_a_rollup_reads_as_sizes_and_its_address_line_is_no_size(self):
        sizes = parse_smaps_rollup(rollup(153517, 217668))
        self.assertEqual(sizes["Pss"], 153517)
        self.assertEqual(sizes["Rss"], 217668)
        self.assertEqual(sizes["Pss_Anon"], 8000)
        self.assertEqual(len(sizes), 10)

    def test_a_tree_holds_the_root_and_every_descendant_only(self):
        self.assertEqual(process_tree(100, self.proc.path), [100, 101, 103, 104, 102])
        self.assertEqual(process_tree(102, self.proc.path), [102])

    def test_detached_processes_are_found_by_what_their_command_line_holds(self):
        self.assertEqual(processes_mentioning("/tmp/p1", self.proc.path), [104, 300])

    def test_memory_sums_by_kind_and_in_total_skipping_zombies_and_repeats(self):
        kinds = {100: "host", 101: "web", 102: "network", 103: "web", 104: "other", 300: "other"}
        pids = process_tree(100, self.proc.path) + processes_mentioning("/tmp/p1", self.proc.path)
        sums = memory(pids, lambda pid, arguments: kinds[pid], self.proc.path)
        self.assertEqual(sums, {
            "total": {"Pss": 1329, "Rss": 2993, "processes": 5},
            "host": {"Pss": 1000, "Rss": 2000, "processes": 1},
            "web": {"Pss": 300, "Rss": 900, "processes": 1},
            "network": {"Pss": 20, "Rss": 80, "processes": 1},
            "other": {"Pss": 9, "Rss": 13, "processes": 2},
        })

    def test_the_kind_is_told_each_process_and_its_arguments(self):
        seen = {}
        memory([100, 104], lambda pid, arguments: seen.setdefault(pid, arguments) and "x",
               self.proc.path)
        self.assertEqual(seen, {100: ["/app"], 104: ["/app --type=renderer --profile=/tmp/p1"]})


def run(mapped=1000.0, paint=2000.0, load=2500.0, pss=400 * 1024, kinds=None):
    sizes = {"total": {"Pss": pss, "Rss": 2 * pss, "processes": 3}}
    sizes.update(kinds or {})
    return {"navigation": 500.0, "mapped": mapped, "paint": paint, "load": load,
            "loaded": sizes, "idle": sizes}


class ReportTest(unittest.TestCase):
    def test_a_ratio_is_the_median_of_the_ratios_round_by_round(self):
        row = report.Row("x", "ms", {"ours": [1, 10, 100], "baseline": [2, 5, 400]})
        # Rounds: 0.5, 2 and 0.25; the ratio of the medians would be 10 / 5 = 2.
        self.assertEqual(row.ratio("baseline"), 0.5)
        self.assertEqual(row.median("ours"), 10)
        even = report.Row("x", "ms", {"ours": [4, 1, 3, 2]})
        self.assertEqual(even.median("ours"), 2.5)

    def test_no_ratio_without_a_value_for_every_round(self):
        for other in ([], [1], [1, 0], None):
            with self.subTest(other=other):
                values = {"ours": [1, 2]}
                if other is not None:
                    values["baseline"] = other
                self.assertIsNone(report.Row("x", "ms", values).ratio("baseline"))

    def test_first_paint_target_against_the_baseline(self):
        for ours, baseline, verdict in ((1050, 1000, "met"), (1060, 1000, "missed"),
                                        (900, 1000, "met")):
            with self.subTest(ours=ours, baseline=baseline):
                runs = {"ours": [run(paint=ours)] * 3, "baseline": [run(paint=baseline)] * 3,
                        "chromium": [run()] * 3}
                rows = {r.label: r for r in report.startup_rows(runs, 60)}
                self.assertEqual(rows["first contentful paint"].verdict(), verdict)

    def test_memory_target_needs_both_ratios(self):
        for baseline, chromium, verdict in ((500, 600, "met"), (400, 600, "missed"),
                                            (500, 500, "missed"), (300, 300, "missed")):
            with self.subTest(baseline=baseline, chromium=chromium):
                runs = {"ours": [run(pss=300)], "baseline": [run(pss=baseline)],
                        "chromium": [run(pss=chromium)]}
                rows = {r.label: r for r in report.startup_rows(runs, 60)}
                for label in ("PSS once loaded, all processes",
                              "PSS after 60 s idle, all processes"):
                    self.assertEqual(rows[label].verdict(), verdict)

    def test_a_target_against_a_program_that_did_not_run_is_not_measured(self):
        runs = {"ours": [run(pss=300, paint=900)], "baseline-cairo": [run(pss=290)]}
        rows = {r.label: r for r in report.startup_rows(runs, 60)}
        self.assertEqual(rows["first contentful paint"].verdict(), "not measured")
        self.assertEqual(rows["PSS once loaded, all processes"].verdict(), "not measured")
        runs["baseline"] = [run(pss=400)]
        rows = {r.label: r for r in report.startup_rows(runs, 60)}
        # Missed against the baseline, whatever Chromium would have shown.
        self.assertEqual(rows["PSS once loaded, all processes"].verdict(), "missed")

    def test_memory_by_kind_in_megabytes_and_zero_where_a_program_has_none(self):
        runs = {"ours": [run(kinds={"web": {"Pss": 2048, "Rss": 4096}})],
                "baseline": [run(kinds={"web": {"Pss": 1024, "Rss": 1024}})],
                "chromium": [run()]}
        rows = [r for r in report.startup_rows(runs, 60) if r.label == "… web"]
        self.assertEqual([r.values for r in rows[:2]], [
            {"ours": [2.0], "baseline": [1.0], "chromium": [0.0]},
            {"ours": [4.0], "baseline": [1.0], "chromium": [0.0]}])
        self.assertEqual(rows[0].ratio("baseline"), 2.0)
        self.assertIsNone(rows[0].ratio("chromium"))

    def test_command_targets_and_cells(self):
        figures = {"sequentialRate": 4999.6, "inFlightRate": 5000, "before": 1024 * 100,
                   "after": 1024 * 105.5}
        rows = report.command_rows({"scheme": figures}, 100_000)
        self.assertEqual([r.verdict() for r in rows], ["missed", "met", "", "missed"])
        table = report.markdown(rows).splitlines()
        self.assertEqual(table[2], "| refused commands, scheme, one at a time | /s | 5,000 "
                                   "| — | — | — | — | — | — | ≥ 5,000/s: **missed** |")
        self.assertEqual(table[5], "| host RSS growth over 100,000 commands, scheme | MB | 5.50 "
                                   "| — | — | — | — | — | — | ≤ 5 MB: **missed** |")


SMAPS = """55d4c9a6e000-55d4c9a70000 r--p 00000000 fe:00 123 /usr/lib/libwebkitgtk-6.0.so.4
Rss:                   8 kB
Pss:                   6 kB
55d4c9a70000-55d4c9a80000 r-xp 00002000 fe:00 123 /usr/lib/libwebkitgtk-6.0.so.4
Pss:                  40 kB
55d4c9b00000-55d4c9c00000 rw-p 00000000 00:00 0 [heap]
Pss:                 500 kB
7f0000000000-7f0000100000 rw-p 00000000 00:00 0
Pss:                 300 kB
7f0000100000-7f0000200000 rw-p 00000000 00:00 0
Pss:                  20 kB
7f0000200000-7f0000300000 rw-s 00000000 00:01 9 /memfd:gdk-wayland (deleted)
Pss:                   4 kB
"""


class MappingTest(unittest.TestCase):
    def test_a_file_adds_up_over_its_mappings_and_nameless_ones_are_anonymous(self):
        self.assertEqual(mappings.pss_by_mapping(SMAPS), {
            "libwebkitgtk-6.0.so.4": 46, "[heap]": 500, "[anon]": 320, "memfd:gdk-wayland": 4})

    def test_differences_are_medians_largest_first_then_the_total(self):
        ours = [{"[heap]": 300, "libgtk": 10}, {"[heap]": 500, "libgtk": 10},
                {"[heap]": 400, "libgtk": 10, "libextra": 50}]
        floor = [{"[heap]": 100, "libgtk": 12}] * 3
        self.assertEqual(mappings.differences(ours, floor, top=2), [
            ("[heap]", 400, 100), ("libgtk", 10, 12), ("all mappings", 460, 112)])


def config_run(pss, paint=1000.0, animation=60.0, clip=25.0, camera=30.0):
    sizes = {"total": {"Pss": pss * 1024, "Rss": 0}, "web": {"Pss": pss * 512, "Rss": 0}}
    return dict(run(paint=paint), loaded=sizes, idle=sizes, frames={
        "animationFps": animation, "clipFps": clip, "cameraFps": camera})


class ConfigTest(unittest.TestCase):
    def test_joined_configurations_add_their_trials_and_engine_variables(self):
        env = configs.environment("skia-cpu+cache-viewer+pressure")
        self.assertEqual(env["WEBKIT_SKIA_ENABLE_CPU_RENDERING"], "1")
        self.assertEqual(env[configs.TRIAL].split(","), [
            "cache-model=document-viewer", configs.WEB_PRESSURE, configs.NETWORK_PRESSURE])
        self.assertEqual(configs.environment("shipped"), {})
        self.assertEqual(configs.environment("gl-painting+cache-viewer")[configs.TRIAL],
                         "painting=gpu,cache-model=document-viewer")
        self.assertEqual(configs.environment("skia-cpu+skia-cpu-0-threads"),
                         configs.CONFIGS["skia-cpu-0-threads"])

    def test_an_unknown_configuration_is_refused(self):
        with self.assertRaises(ValueError):
            configs.environment("skia-cpu+fast")

    def test_a_frame_figure_is_kept_within_noise_and_lost_beyond_it(self):
        shipped = [60, 59, 61, 60, 60]
        self.assertTrue(report.keeps([59, 59, 60, 58, 59], shipped, higher_is_better=True))
        self.assertFalse(report.keeps([20, 21, 20, 19, 20], shipped, higher_is_better=True))
        # A noisy reference allows more: twice the two deviations together.
        self.assertTrue(report.keeps([50, 50, 50], [60, 50, 70], higher_is_better=True))
        self.assertFalse(report.keeps([1300] * 3, [1000, 1010, 990], higher_is_better=False))
        self.assertEqual(report.spread([1, 2, 3, 10]), 1.0)

    def test_the_table_gives_medians_with_noise_ratios_and_what_each_loses(self):
        runs = {"shipped": [config_run(400), config_run(410), config_run(420)],
                "lean": [config_run(200), config_run(205), config_run(210)],
                "slow": [config_run(300, camera=0), config_run(300, camera=0),
                         config_run(300, camera=0, paint=5000)]}
        lines = {line.split(" | ")[0]: line
                 for line in report.config_markdown(runs, 20).splitlines()}
        self.assertEqual(lines["| PSS once loaded, all processes"],
                         "| PSS once loaded, all processes | MB | 410.0 ±10.0 | 205.0 ±5.00 "
                         "| 300.0 ±0.00 |")
        self.assertEqual(lines["| total PSS / shipped"],
                         "| total PSS / shipped | | 1.00× | 0.50× | 0.73× |")
        self.assertEqual(lines["| first paint / shipped"],
                         "| first paint / shipped | | 1.00× | 1.00× | 1.00× |")
        self.assertEqual(lines["| first paint and frames kept"],
                         "| first paint and frames kept | | — | yes "
                         "| no: camera requestVideoFrameCallback |")


def timed(moments, paint=1000.0, mapped=500.0, pss=400, frames=None):
    """A run with the start-up moments given (and its paint and window among them)."""
    result = dict(run(paint=paint, mapped=mapped, pss=pss * 1024),
                  moments=dict(moments, paint=paint, mapped=mapped))
    if frames is not None:
        result["frames"] = frames
    return result


def fps(animation=60.0, clip=25.0, camera=30.0):
    return {"animationFps": animation, "clipFps": clip, "cameraFps": camera}


class TimelineTest(unittest.TestCase):
    def test_marks_read_as_milliseconds_from_the_start_and_strays_are_left_out(self):
        text = ("program-entered 1000000000\n"
                "load-requested 1250500000\n"
                "window-shown\n"             # no time
                "launched 1300000000\n"      # no such moment
                "toolkit-ready 12.5\n")      # not nanoseconds
        self.assertEqual(timeline.parse_marks(text, 990_000_000),
                         {"program-entered": 10.0, "load-requested": 260.5})

    def test_a_program_that_wrote_no_marks_has_none(self):
        self.assertEqual(timeline.read_marks("/nonexistent/timeline", 0), {})

    def test_the_engine_starts_are_each_kinds_first_process_in_clock_ticks_since_boot(self):
        proc = FakeProc({
            # Ticks since boot are the stat line's 22nd field; a name may hold spaces and ")".
            500: ("host", "S", 1, ["/app"], ""),
            501: ("Web) Content", "S", 500, ["/web"], ""),
            502: ("WebKitWebProces", "S", 500, ["/web"], ""),
            503: ("WebKitNetworkPr", "S", 500, ["/net"], ""),
        })
        self.addCleanup(proc.close)
        for pid, ticks in ((500, 1000), (501, 1031), (502, 1025), (503, 1012)):
            stat = Path(proc.path) / str(pid) / "stat"
            name, _paren, after = stat.read_text().rpartition(")")
            fields = after.split()
            fields += ["0"] * (20 - len(fields))
            fields[19] = str(ticks)
            stat.write_text(f"{name}) {' '.join(fields)}\n")
        kinds = {500: "host", 501: "web", 502: "web", 503: "network", 999: "web"}
        # Boot origin 10.05 s; 100 ticks a second.
        starts = timeline.engine_starts(kinds, 10_050_000_000, proc.path, ticks_per_second=100)
        self.assertEqual(starts, {"web-process": 200.0, "network-process": 70.0})

    def test_the_page_moments_count_from_the_start_on_the_wall_clock(self):
        timings = {"timeOrigin": 1_000_400.5, "firstContentfulPaint": 300, "loadEventEnd": 450,
                   "requestStart": 20, "responseEnd": 80}
        self.assertEqual(timeline.page_moments(timings, 1_000_000), {
            "navigation": 400.5, "paint": 700.5, "load": 850.5, "request": 420.5,
            "response-end": 480.5})
        # A reused connection or a program that gives no request start: only what it gives.
        del timings["requestStart"], timings["responseEnd"]
        self.assertNotIn("request", timeline.page_moments(timings, 1_000_000))

    def test_the_table_has_medians_and_ours_less_the_floor_round_by_round(self):
        runs = {"ours": [timed({"load-requested": 100}, paint=900),
                         timed({"load-requested": 120}, paint=700),
                         timed({"load-requested": 400}, paint=800)],
                "baseline-cairo": [timed({"load-requested": 90}, paint=1000),
                                   timed({"load-requested": 100}, paint=600),
                                   timed({"load-requested": 105}, paint=900)],
                "chromium": [timed({}, paint=500)] * 3}
        lines = timeline.markdown(runs, report.TITLES).splitlines()
        self.assertEqual(lines[0], "| moment, ms from the program's start | Marvek Tolin "
                                   "| baseline, our renderers | Chromium --app | ours − floor |")
        rows = {line.split(" | ")[0]: line for line in lines[2:]}
        # Differences round by round: 10, 20, 295; paint -100, 100, -100.
        self.assertEqual(rows["| load requested"], "| load requested | 120 | 100 | — | +20 |")
        self.assertEqual(rows["| first contentful paint"],
                         "| first contentful paint | 800 | 900 | 500 | -100 |")
        # Moments no program has are left out; the order is the launch's.
        self.assertNotIn("| toolkit ready", rows)
        self.assertLess(list(rows).index("| load requested"),
                        list(rows).index("| first contentful paint"))

    def test_no_difference_unless_both_have_the_moment_in_every_round(self):
        runs = {"ours": [timed({"web-process": 10}), timed({})],
                "baseline-cairo": [timed({"web-process": 5}), timed({"web-process": 6})]}
        self.assertIsNone(timeline.difference(runs, "ours", "baseline-cairo", "web-process"))
        self.assertEqual(timeline.median(runs, "ours", "web-process"), 10)

    def test_the_chart_block_has_every_charted_moment_and_nan_where_none(self):
        runs = {"ours": [timed({"toolkit-ready": 50.25})]}
        block = timeline.chart_data(runs, {"ours": "Marvek Tolin", "chromium": "Chromium --app"})
        lines = block.splitlines()
        self.assertEqual(lines[0], 'moment "Marvek Tolin" "Chromium --app"')
        self.assertEqual(len(lines), 1 + len(timeline.CHARTED))
        self.assertIn('"toolkit ready" 50.2 NaN', lines)
        self.assertIn('"first contentful paint" 1000.0 NaN', lines)


class StartTargetTest(unittest.TestCase):
    def lines(self, ours, floor, chromium):
        runs = {"ours": ours, "baseline-cairo": floor, "chromium": chromium}
        return report.target_lines(report.startup_rows(runs, 60), runs).splitlines()

    def test_each_target_is_a_ratio_round_by_round_against_its_program(self):
        cases = (
            # ours paint, floor paint, Chromium paint, ours window, floor window: verdicts
            ((900, 1000, 900, 500, 500), ("met", "met", "met")),
            ((901, 1010, 900, 500, 500), ("missed", "met", "met")),
            ((900, 999, 950, 500, 500), ("met", "missed", "met")),
            ((800, 1000, 900, 501, 500), ("met", "met", "missed")),
        )
        for (paint, floor_paint, chromium_paint, mapped, floor_mapped), verdicts in cases:
            with self.subTest(paint=paint, floor=floor_paint, chromium=chromium_paint):
                lines = self.lines([timed({}, paint=paint, mapped=mapped)] * 3,
                                   [timed({}, paint=floor_paint, mapped=floor_mapped)] * 3,
                                   [timed({}, paint=chromium_paint)] * 3)
                self.assertEqual([line.rpartition("**")[0].rpartition("**")[2]
                                  for line in lines[:3]], list(verdicts))

    def test_memory_once_loaded_against_chromium(self):
        for ours, chromium, verdict in ((370, 370, "met"), (371, 370, "missed")):
            with self.subTest(ours=ours, chromium=chromium):
                lines = self.lines([timed({}, pss=ours)], [timed({})], [timed({}, pss=chromium)])
                self.assertEqual(lines[3], "- PSS once loaded, all processes ≤ 1.00× Chromium "
                                           f"--app: {ours / chromium:.2f}×, **{verdict}**")

    def test_frame_figures_are_kept_against_the_floor_and_the_camera_must_run(self):
        floor = [timed({}, frames=fps(camera=-1))] * 3
        cases = ((fps(), "met"),
                 (fps(animation=59.0), "met"),  # within a frame a second
                 (fps(clip=0.0), "missed: clip requestVideoFrameCallback"),
                 (fps(camera=0.0), "missed: camera requestVideoFrameCallback"))
        for ours, verdict in cases:
            with self.subTest(ours=ours):
                lines = self.lines([timed({}, frames=ours)] * 3, floor, [timed({})] * 3)
                self.assertTrue(lines[4].endswith(f"**{verdict}**"), lines[4])
        lines = self.lines([timed({})] * 3, [timed({})] * 3, [timed({})] * 3)
        self.assertTrue(lines[4].endswith("**not measured**"))

    def test_a_target_against_a_program_that_did_not_run_is_not_measured(self):
        runs = {"ours": [timed({})]}
        lines = report.target_lines(report.startup_rows(runs, 60), runs).splitlines()
        self.assertEqual(len(lines), 5)
        self.assertTrue(all(line.endswith("**not measured**") for line in lines))


class RoundOrderTest(unittest.TestCase):
    def test_each_program_runs_in_each_place_and_after_each_other_one_equally(self):
        for count in (1, 2, 3, 4, 5):
            with self.subTest(count=count):
                rounds = count * (1 if count % 2 == 0 else 2)
                orders = bench_run.round_orders(count, rounds)
                self.assertTrue(all(sorted(order) == list(range(count)) for order in orders))
                places = {(order.index(p), p) for order in orders for p in range(count)}
                self.assertEqual(len(places), count * count)
                pairs = [(a, b) for order in orders for a, b in zip(order, order[1:])]
                # Every ordered pair of two programs, each as often.
                expected = rounds * (count - 1) // max(1, count * (count - 1)) if count > 1 else 0
                self.assertEqual(
                    sorted(set(pairs)),
                    sorted((a, b) for a in range(count) for b in range(count) if a != b))
                self.assertTrue(all(pairs.count(pair) == expected for pair in set(pairs)))

    def test_the_rounds_repeat_the_square_and_keep_their_number(self):
        self.assertEqual(bench_run.round_orders(4, 6),
                         [[0, 1, 3, 2], [1, 2, 0, 3], [2, 3, 1, 0], [3, 0, 2, 1],
                          [0, 1, 3, 2], [1, 2, 0, 3]])
        self.assertEqual(bench_run.round_orders(3, 0), [])


if __name__ == "__main__":
    unittest.main()
