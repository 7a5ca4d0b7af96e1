"""One process per user: a second launch brings the first forward, and never shares its data."""

import os
import signal
import sys
import time
import unittest
from pathlib import Path

from harness import AppTestCase, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from session_bus import SessionBus  # noqa: E402

# The test build's application identifier, its name on the session bus.
APP_ID = "com.marvektolin.test.desktop"

KEPT = {"cookie": "kept", "stored": "kept", "database": "kept"}
# No bus address at all. (An address whose socket is gone is another matter: the engine's
# sandbox cannot mount it, and its web process does not start.)
NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": ""}
# What the engine's web process says, on its own, where there is no session bus.
ENGINE_WITHOUT_BUS = "Can't connect to a11y bus"


def host_lines(stderr):
    """Standard error without the engine's own warning about the missing bus."""
    return [line for line in stderr.splitlines() if line and ENGINE_WITHOUT_BUS not in line]


class SingleInstance(AppTestCase):
    def finish_quietly(self, process, timeout=60):
        """Ends `process` with SIGTERM; its status and what the host itself wrote."""
        process.terminate()
        status, stderr = self.finish(process, timeout)
        return status, host_lines(stderr)

    def start_with_data_written(self):
        self.serve_start_page("storage.html")
        first = self.launch()
        window = self.main_window()
        self.report("storage-found")
        seen = self.report("storage-written")
        self.assertEqual({name: seen[name] for name in KEPT}, KEPT)
        return first, window

    def test_a_second_launch_brings_the_first_forward_and_ends(self):
        first, window = self.start_with_data_written()
        self.display.hide(window)
        wait_until(lambda: not self.windows(), what="the window to be out of sight")

        # Started as a launcher starts it, with what lets it bring a window forward.
        second = self.launch(env=self.display.launcher_env())
        self.assertEqual(self.finish(second, timeout=10), (0, ""))
        shown = wait_until(self.windows, what="the window back on screen")
        self.assertEqual(shown, [window])
        wait_until(lambda: self.display.active_window() == window,
                   what="the first window to be the active one")
        self.assertFalse(self.display.is_hidden(window))
        self.assertIsNone(first.poll())
        first.terminate()
        self.assertEqual(self.finish(first), (0, ""))

    def test_without_a_session_bus_the_second_says_so_and_touches_nothing(self):
        first, _window = self.start_with_data_written()
        second = self.launch(env=NO_BUS)
        status, stderr = self.finish(second, timeout=20)
        self.assertEqual((status, host_lines(stderr)), (0, ["Marvek Tolin is already running"]))
        self.assertEqual(len(self.windows()), 1)
        self.assertIsNone(first.poll())
        first.terminate()
        self.assertEqual(self.finish(first), (0, ""))
        # What the first wrote is all there for the next run.
        self.launch()
        seen = self.report("storage-found")
        self.assertEqual({name: seen[name] for name in KEPT}, KEPT)

    def test_without_a_session_bus_a_single_launch_runs_normally(self):
        process = self.launch(env=NO_BUS)
        self.main_window()
        self.report("blank")
        self.assertEqual(self.finish_quietly(process), (0, []))

    def test_two_launches_started_together_leave_one_window_and_one_process(self):
        self.serve_start_page("storage.html")
        launches = [self.launch(), self.launch()]
        ended = wait_until(lambda: [p for p in launches if p.poll() is not None],
                           timeout=30, what="one of the two launches to end")
        self.assertEqual(len(ended), 1)
        # The one without the web data waited for the other's name and handed itself over.
        self.assertEqual(self.finish(ended[0], timeout=5), (0, ""))
        running = next(p for p in launches if p is not ended[0])
        self.main_window()
        self.report("storage-found")
        time.sleep(1)
        self.assertEqual(len(self.windows()), 1)
        self.assertIsNone(running.poll())
        self.assertEqual(self.finish_quietly(running), (0, []))

    def test_a_launch_after_the_first_was_killed_starts_normally(self):
        first, _window = self.start_with_data_written()
        os.kill(first.pid, signal.SIGKILL)
        self.assertEqual(first.wait(timeout=30), -signal.SIGKILL)
        for env in ({}, NO_BUS):
            with self.subTest(env=env):
                process = self.launch(env=env)
                seen = self.report("storage-found")
                self.assertEqual({name: seen[name] for name in KEPT}, KEPT)
                self.assertEqual(self.finish_quietly(process), (0, []))


class RefusingBus(AppTestCase):
    """A session bus that will not let the application own its name."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus.stop()
        cls.bus = SessionBus(denied_name=APP_ID).start()

    def test_a_bus_that_refuses_the_name_ends_the_launch_with_101(self):
        process = self.launch()
        status, stderr = self.finish(process, timeout=30)
        self.assertEqual(status, 101)
        lines = host_lines(stderr)
        self.assertEqual(len(lines), 1, stderr)
        self.assertIn("error while running Marvek Tolin desktop application: "
                      "cannot register on the session bus: ", lines[0])
        self.assertEqual(self.windows(), [])


if __name__ == "__main__":
    unittest.main()
