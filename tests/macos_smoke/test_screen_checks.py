"""The smoke run's conclusions from screenshots and window geometry, on made-up ones."""

import struct
import tempfile
import unittest
from pathlib import Path

from screen_checks import (bmp_region, bmp_samples, content_rect, host_page_failures,
                           host_page_in_screenshot, screen_failures, window_failures)

PAGE = (0x2A, 0x7F, 0x62)
WALLPAPER = (0x30, 0x50, 0xA0)
# The host's own page: its near-black, its main text and its dimmer lines.
NEAR_BLACK = (0x04, 0x06, 0x0A)
TEXT = (0xE6, 0xE9, 0xEF)
DIM = (0x8A, 0x94, 0xA6)


def bmp(path, width, height, paint, bits=32, top_down=False):
    """A BMP whose pixel (x, y) from the top-left is paint(x, y); its rows stored bottom-up, as
    usual, or top-down (a negative height)."""
    size = bits // 8
    row = (width * size + 3) & ~3
    pixels = bytearray()
    for y in (range(height) if top_down else reversed(range(height))):
        line = bytearray()
        for x in range(width):
            red, green, blue = paint(x, y)
            line += bytes((blue, green, red)) + (b"\xff" if size == 4 else b"")
        pixels += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0,
                       len(pixels), 2835, 2835, 0, 0)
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


def host_page(text=TEXT, background=NEAR_BLACK):
    """A window's content: the page's colour with a heading and a line of text in the middle."""
    def paint(x, y):
        heading = 20 <= x < 80 and 30 <= y < 34
        line = 30 <= x < 70 and 40 <= y < 42
        return text if heading or line else background
    return [paint(x, y) for y in range(0, 80) for x in range(0, 100)]


class HostPageTest(unittest.TestCase):
    def test_tells_the_host_page_from_what_else_the_window_may_show(self):
        before = [WALLPAPER] * 100
        after = [NEAR_BLACK] * 100
        for name, content, messages in [
            ("the host's page", host_page(), []),
            ("a blank window, as the engine leaves a failed load", host_page(NEAR_BLACK),
             ["no legible text"]),
            ("only dim text on it", host_page(DIM), ["no legible text"]),
            ("the application's page", host_page(PAGE, PAGE),
             ["not the host's page", "no legible text"]),
            ("a white page", host_page(NEAR_BLACK, TEXT), ["not the host's page"]),
            ("no window", [], ["not on the screenshot"]),
        ]:
            with self.subTest(name):
                failures = host_page_failures(before, after, content, NEAR_BLACK)
                self.assertEqual(len(failures), len(messages), failures)
                for failure, message in zip(failures, messages):
                    self.assertIn(message, failure)

    def test_a_screen_it_cannot_see_is_told_as_such(self):
        failures = host_page_failures([WALLPAPER] * 100, [WALLPAPER] * 100, host_page(),
                                      NEAR_BLACK)
        self.assertEqual(len(failures), 1, failures)
        self.assertIn("may not record the screen", failures[0])

    def test_content_is_found_below_the_title_bar_in_pixels(self):
        screen = {"frame": (0, 0, 100, 60), "visible": (0, 0, 100, 55)}
        for name, window, image, expected in [
            ("one pixel a point", (10, 5, 50, 40), (100, 60), (10, 13, 50, 32)),
            ("two pixels a point", (10, 5, 50, 40), (200, 120), (20, 26, 100, 64)),
            ("partly off the screen", (-10, 30, 50, 40), (100, 60), (0, 38, 40, 22)),
        ]:
            with self.subTest(name):
                self.assertEqual(content_rect(window, screen, image, 8), expected)


class HostPageScreenshotTest(unittest.TestCase):
    """The whole reading of a screenshot: a window with a light title bar on the wallpaper."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.before = bmp(Path(self.folder.name) / "before.bmp", 120, 80, lambda x, y: WALLPAPER)

    def shot(self, name, text, **options):
        # The window spans (10, 6)-(110, 76) in points, its title bar 8 points high; the
        # screenshot has two pixels to a point.
        def paint(x, y):
            x, y = x // 2, y // 2
            if not (10 <= x < 110 and 6 <= y < 76):
                return WALLPAPER
            if y < 14:
                return TEXT
            return text if 40 <= x < 90 and 35 <= y < 40 else NEAR_BLACK
        return bmp(Path(self.folder.name) / name, 240, 160, paint, **options)

    def test_a_region_is_read_from_the_top_left(self):
        red = (0xFF, 0, 0)
        for name, options in [("bottom-up.bmp", {}), ("top-down.bmp", {"top_down": True}),
                              ("rgb.bmp", {"bits": 24})]:
            with self.subTest(name):
                path = Path(self.folder.name) / name
                bmp(path, 30, 20, lambda x, y: red if x < 10 and y < 5 else WALLPAPER, **options)
                self.assertEqual(set(bmp_region(path, (0, 0, 10, 5), step=1)), {red})
                self.assertEqual(set(bmp_region(path, (10, 5, 20, 15), step=1)), {WALLPAPER})

    def check(self, name):
        screen = {"frame": (0, 0, 120, 80), "visible": (0, 0, 120, 75)}
        return host_page_in_screenshot(self.before, Path(self.folder.name) / name,
                                       (10, 6, 100, 70), screen, 8, NEAR_BLACK)

    def test_the_host_page_passes_whichever_way_the_rows_are_stored(self):
        for name, options in [("bottom-up.bmp", {}), ("top-down.bmp", {"top_down": True}),
                              ("rgb.bmp", {"bits": 24})]:
            with self.subTest(name):
                self.shot(name, TEXT, **options)
                self.assertEqual(self.check(name), [])

    def test_a_light_title_bar_is_not_taken_for_the_page_text(self):
        self.shot("blank.bmp", NEAR_BLACK)
        failures = self.check("blank.bmp")
        self.assertEqual(len(failures), 1, failures)
        self.assertIn("no legible text", failures[0])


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
             states((0, 37, 1470, 919), (-129, 37, 1728, 919), (0, 37, 1120, 748))),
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

    def test_a_restored_frame_fitted_to_a_laptop_or_under_its_menu_bar_fails(self):
        for name, restored, messages in [
            ("fitted to the screen", (0, 37, 1470, 919), ["not 1728 x 1108"]),
            ("title bar under the menu bar", (-129, -80, 1728, 1108),
             ["leaves the visible area", "restored to 1728 x 1108"]),
        ]:
            with self.subTest(name):
                found = states((0, 37, 1470, 919), restored, (0, 37, 1120, 748))
                failures = check(LAPTOP, found)
                self.assertEqual(len(failures), len(messages), failures)
                for failure, message in zip(failures, messages):
                    self.assertIn(message, failure)

    def test_the_title_is_checked_at_every_stage(self):
        found = states((0, 37, 1470, 919), (-129, 37, 1728, 919), (0, 37, 1120, 748), "smoke")
        failures = check(LAPTOP, found)
        self.assertEqual(len(failures), 3, failures)
        self.assertTrue(all("'smoke', not 'MARVEK TOLIN'" in failure for failure in failures))


if __name__ == "__main__":
    unittest.main()
