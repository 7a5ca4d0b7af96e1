"""The runner's limits told apart from the app's faults: a refused Apple event, a protected folder
and a screen too small each end their case with a RUNNER LIMIT line, counted apart, never as a
pass or a failure."""

import tempfile
import unittest
from pathlib import Path

from runner_limits import RunnerLimit, folder_names, osascript_failure, screen_too_small
from smoke_cases import Case, run_cases

REFUSED = ("execution error: Not authorized to send Apple events to Marvek Tolin. (-1743)")
# AppKit's screen of 1,440 x 900 points with a 25-point menu bar, and a large one.
SMALL = {"frame": [0, 0, 1440, 900], "visible": [0, 0, 1440, 875]}
LARGE = {"frame": [0, 0, 1920, 1200], "visible": [0, 0, 1920, 1175]}


def protected(path):
    raise PermissionError(1, "Operation not permitted", str(path))


class RunnerLimitsTest(unittest.TestCase):
    def test_a_refused_apple_event_is_the_runners_limit_and_other_errors_are_not(self):
        limit = osascript_failure(REFUSED + "\n", 1)
        self.assertIsInstance(limit, RunnerLimit)
        self.assertIn("refused the smoke run's Apple event", limit.limit)
        self.assertIn("(-1743)", limit.limit)
        self.assertIsInstance(osascript_failure("... would require user consent. (-1744)", 1),
                              RunnerLimit)
        for stderr in ["Can't get application process 1. Invalid index. (-1719)", ""]:
            error = osascript_failure(stderr, 1)
            self.assertNotIsInstance(error, RunnerLimit)
            self.assertIsInstance(error, RuntimeError)
        self.assertEqual(str(osascript_failure("", 3)), "osascript exited 3")

    def test_a_protected_folder_is_the_runners_limit(self):
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, "report.pdf").write_text("x")
            self.assertEqual(folder_names(folder), ["report.pdf"])
            self.assertEqual(folder_names(Path(folder, "missing")), [])
            with self.assertRaises(RunnerLimit) as raised:
                folder_names(folder, read=protected)
            self.assertIn(f"{folder} cannot be read by the smoke run (Operation not permitted)",
                          raised.exception.limit)

    def test_a_screen_smaller_than_the_windows_minimum_frame_is_the_runners_limit(self):
        self.assertEqual(screen_too_small(SMALL, (1120, 880), 28),
                         "the screen's visible area is 1440 x 875 points, smaller than the "
                         "window's minimum frame of 1120 x 908")
        self.assertIsNone(screen_too_small(LARGE, (1120, 720), 28))
        # Exactly the minimum frame fits.
        self.assertIsNone(screen_too_small(SMALL, (1440, 847), 28))
        self.assertIsNotNone(screen_too_small(SMALL, (1441, 720), 28))

    def test_each_limit_prints_its_line_and_is_counted_apart(self):
        cases = [Case("download", "a download saves nothing"),
                 Case("window", "the window keeps its minimum"),
                 Case("quit", "Quit ends the app"), Case("about", "About names the app"),
                 Case("menus", "the menus are the model's")]

        def window():
            raise RunnerLimit(screen_too_small(SMALL, (1120, 880), 28))

        def quit_refused():
            raise osascript_failure(REFUSED, 1)
        lines = []
        outcomes = run_cases(cases, {"download": lambda: folder_names("/", read=protected),
                                     "window": window, "quit": quit_refused,
                                     "about": lambda: [], "menus": lambda: ["Edit is missing"]},
                             lines.append)
        self.assertEqual([o.passed for o in outcomes], [False, False, False, True, False])
        self.assertEqual([o.failed for o in outcomes], [False, False, False, False, True])
        for line, name, what in [(lines[0], "download", "a download saves nothing"),
                                 (lines[1], "window", "the window keeps its minimum"),
                                 (lines[2], "quit", "Quit ends the app")]:
            self.assertTrue(line.startswith(f"RUNNER LIMIT {name}: "), line)
            self.assertTrue(line.endswith(f"the runner's limit, not the app's: it would have "
                                          f"checked that {what}"), line)
            self.assertNotIn("PASS", line)
            self.assertNotIn("FAIL", line)
        self.assertIn("/ cannot be read", lines[0])
        self.assertIn("smaller than the window's minimum frame", lines[1])
        self.assertIn("(-1743)", lines[2])
        self.assertEqual(lines[5], "smoke: 1 of 2 cases passed, 3 at the runner's limits "
                                   "(download, window, quit); FAILED: menus")


if __name__ == "__main__":
    unittest.main()
