"""The smoke run's conclusions from screenshots and window geometry, on made-up ones."""

import struct
import tempfile
import unittest
from pathlib import Path

from screen_checks import bmp_samples, screen_failures, window_failures

PAGE = (0x2A, 0x7F, 0x62)
WALLPAPER = (0x30, 0x50, 0xA0)


def bmp(path, width, height, paint, bits=32):
    """A bottom-up BMP whose pixel (x, y) from the top-left is paint(x, y)."""
    size = bits // 8
    row = (width * size + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):
        line = bytearray()
        for x in range(width):
            red, green, blue = paint(x, y)
            line += bytes((blue, green, red)) + (b"\xff" if size == 4 else b"")
        pixels += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    Path(path).write_bytes(header + info + pixels)
    return bmp_samples(path)


def window(left, top, right, bottom):
    return lambda x, y: PAGE if left <= x < right and top <= y < bottom else WALLPAPER


class ScreenTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def shot(self, name, paint, bits=32):
        return bmp(Path(self.folder.name) / name, 64, 40, paint, bits)

    def test_tells_a_page_on_screen_from_a_screen_it_cannot_see(self):
        before = self.shot("before.bmp", lambda x, y: WALLPAPER)
        for name, after, message in [
            ("page fills the screen", self.shot("zoomed.bmp", window(0, 2, 64, 40)), None),
            ("page in 24-bit colour", self.shot("rgb.bmp", window(0, 2, 64, 40), 24), None),
            ("only the wallpaper", self.shot("same.bmp", lambda x, y: WALLPAPER),
             "may not record the screen"),
            ("a window of another colour", self.shot("black.bmp", lambda x, y: (4, 6, 10)),
             "the window is not on screen"),
            ("a sliver of the page", self.shot("sliver.bmp", window(0, 0, 8, 40)),
             "the window is not on screen"),
        ]:
            with self.subTest(name):
                failures = screen_failures(before, after, PAGE)
                if message is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertEqual(len(failures), 1, failures)
                    self.assertIn(message, failures[0])


# A 13-inch laptop: 1470 x 956 points, a 37-point menu bar, the Dock hidden.
LAPTOP = {"frame": (0, 0, 1470, 956), "visible": (0, 0, 1470, 919)}
# 2560 x 1440 with a 25-point menu bar and a 70-point Dock below.
DESKTOP = {"frame": (0, 0, 2560, 1440), "visible": (0, 70, 2560, 1345)}
TITLE = "MARVEK TOLIN"
BAR = 28


def states(zoomed, restored, shrunk, title=TITLE):
    return {stage: {"title": title, "frame": frame}
            for stage, frame in [("zoomed", zoomed), ("restored", restored), ("shrunk", shrunk)]}


def check(screen, found):
    return window_failures(found, screen, TITLE, (1728, 1080), (1120, 720), BAR)


class WindowTest(unittest.TestCase):
    def test_a_well_kept_window_passes_on_either_screen(self):
        for name, screen, found in [
            ("laptop", LAPTOP,
             states((0, 37, 1470, 919), (0, 37, 1470, 919), (0, 37, 1120, 748))),
            ("desktop", DESKTOP,
             states((0, 25, 2560, 1345), (416, 148, 1728, 1108), (416, 148, 1120, 748))),
        ]:
            with self.subTest(name):
                self.assertEqual(check(screen, found), [])

    def test_each_fault_is_told(self):
        good = states((0, 25, 2560, 1345), (416, 148, 1728, 1108), (416, 148, 1120, 748))
        for name, stage, frame, message in [
            ("not zoomed", "zoomed", (416, 148, 1728, 1108), "not zoomed to the visible area"),
            ("zoomed under the Dock", "zoomed", (0, 25, 2560, 1415), "not zoomed"),
            ("restored under the menu bar", "restored", (416, 0, 1728, 1108),
             "leaves the visible area"),
            ("restored to the wrong size", "restored", (416, 148, 1600, 1000), "not 1728 x 1108"),
            ("no minimum", "shrunk", (416, 148, 400, 300), "not 1120 x 748"),
        ]:
            with self.subTest(name):
                found = {stage_name: dict(state) for stage_name, state in good.items()}
                found[stage]["frame"] = frame
                failures = check(DESKTOP, found)
                self.assertEqual(len(failures), 1, failures)
                self.assertIn(message, failures[0])

    def test_a_restored_frame_too_large_for_a_laptop_fails(self):
        found = states((0, 37, 1470, 919), (-129, -80, 1728, 1108), (0, 37, 1120, 748))
        failures = check(LAPTOP, found)
        self.assertEqual(len(failures), 2, failures)
        self.assertIn("leaves the visible area", failures[0])
        self.assertIn("not 1470 x 919", failures[1])

    def test_the_title_is_checked_at_every_stage(self):
        found = states((0, 37, 1470, 919), (0, 37, 1470, 919), (0, 37, 1120, 748), "smoke")
        failures = check(LAPTOP, found)
        self.assertEqual(len(failures), 3, failures)
        self.assertTrue(all("'smoke', not 'MARVEK TOLIN'" in failure for failure in failures))


if __name__ == "__main__":
    unittest.main()
