"""Drags from another program onto the window: the host takes them, and the page sees none."""

import os
import subprocess
import time
import unittest
from pathlib import Path

from harness import AppTestCase, wait_until

DRAG_SOURCE = os.environ.get("MT_E2E_DRAG_SOURCE", "")
NO_DRAG_EVENTS = {"dragenter": 0, "dragover": 0, "dragleave": 0, "drop": 0}


class Drops(AppTestCase):
    def setUp(self):
        if not DRAG_SOURCE:
            self.skipTest("MT_E2E_DRAG_SOURCE is not set")
        super().setUp()

    def start_drag_source(self, path):
        """The drag source's window, once shown, and a probe of what it has printed."""
        output = Path(self.data_home) / "drag-source-output"
        with open(output, "w") as stdout:
            process = subprocess.Popen([DRAG_SOURCE, str(path)], env=self.display.env(),
                                       stdout=stdout, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
        self.processes.append(process)
        printed = output.read_text
        wait_until(lambda: "ready" in printed().splitlines(), what="the drag source's window")

        def find():
            ids = self.xdo("search", "--onlyvisible", "--name", "^drag source$").split()
            return ids[0] if ids else None
        return wait_until(find, what="the drag source's window"), printed

    def drag(self, start, end, printed):
        """Drags from `start` to `end` with the first button; returns what the drag source
        printed of how the drag ended."""
        before = len(printed().splitlines())
        # Real pointer input through the XTEST extension, in small steps, as a hand would move
        # it: each step reaches the window system's drag protocol before the next.
        self.xdo("mousemove", "--sync", *map(str, start))
        self.xdo("mousedown", "1")
        steps = 24
        for step in range(1, steps + 1):
            self.xdo("mousemove", str(start[0] + (end[0] - start[0]) * step // steps),
                     str(start[1] + (end[1] - start[1]) * step // steps))
            time.sleep(0.05)
        # A few moves over the target, so that its answer has come back before the release.
        for wiggle in (6, 0, 6, 0):
            self.xdo("mousemove", str(end[0] + wiggle), str(end[1]))
            time.sleep(0.15)
        self.xdo("mouseup", "1")

        def ended():
            lines = printed().splitlines()[before:]
            return lines if any(line.startswith(("end", "cancel")) for line in lines) else None
        return wait_until(ended, what="the end of the drag")

    def test_files_dropped_from_another_program_are_taken_and_the_page_sees_no_drag(self):
        self.serve_start_page("drops.html")
        self.launch()
        window = self.main_window()
        before = self.report("drops-ready")
        x, y, width, height = self.geometry(window)

        dropped = Path(self.data_home) / "dropped.txt"
        dropped.write_text("dropped on the window\n")
        source, printed = self.start_drag_source(dropped)
        # The source sits over the window's left part, above it; the drags end in its right part.
        self.xdo("windowmove", "--sync", source, str(x + 40), str(y + height // 3))
        self.xdo("windowactivate", "--sync", source)
        sx, sy, swidth, sheight = self.geometry(source)
        start = (sx + swidth // 2, sy + sheight // 2)
        end = (x + width * 3 // 4, y + height // 2)
        self.assertGreater(end[0], sx + swidth)

        # The app takes each drop as a copy, and says so as it finishes it; the second drag
        # shows that the first left nothing behind.
        for _ in range(2):
            self.assertEqual(self.drag(start, end, printed),
                             ["finished accepted XdndActionCopy", "end copy keep"])

        self.keys(window, "r")
        after = self.report("drops")
        self.assertEqual(after["seen"], {"window": NO_DRAG_EVENTS, "zone": NO_DRAG_EVENTS})
        # The engine opened nothing: the same load of the same page.
        self.assertEqual((after["load"], after["location"]),
                         (before["load"], before["location"]))


if __name__ == "__main__":
    unittest.main()
