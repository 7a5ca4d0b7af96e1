"""The main window: title, size and state, background, and how the app ends."""

import subprocess
import unittest

from harness import ROOT, TITLE, TOOL_TIMEOUT, AppTestCase, wait_until

BACKGROUND = (0x04, 0x06, 0x0A)


class MainWindow(AppTestCase):
    def test_title_is_the_apps_whatever_the_page_says(self):
        self.serve_start_page("title.html")
        self.launch()
        window = self.main_window()
        seen = self.report("title")
        self.assertEqual(seen["title"], "Changed by the page")
        self.assertEqual(self.title(window), TITLE)

    def window_icons(self, window):
        """The window's icons by size: {(width, height): [(red, green, blue, alpha), ...]}."""
        out = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                              "_NET_WM_ICON"], env=self.display.env(), capture_output=True,
                             text=True, timeout=TOOL_TIMEOUT).stdout
        if "=" not in out:
            return {}
        values = [int(value) for value in out.split("=", 1)[1].replace(",", " ").split()]
        icons = {}
        while len(values) >= 2:
            width, height = values[:2]
            pixels = values[2:2 + width * height]
            values = values[2 + width * height:]
            icons[(width, height)] = [((argb >> 16) & 255, (argb >> 8) & 255, argb & 255,
                                       argb >> 24) for argb in pixels]
        return icons

    def test_carries_the_application_icon(self):
        self.launch()
        window = self.main_window()
        icons = wait_until(lambda: self.window_icons(window), what="the window's icon")
        # Each size the window carries is our artwork's drawing of that size, pixel for pixel
        # (within rounding), not a stand-in from the toolkit's theme.
        for (width, height), pixels in icons.items():
            with self.subTest(size=width):
                drawn = ROOT / "packaging" / "icons" / f"{width}x{height}.png"
                self.assertTrue(drawn.exists(), f"no artwork of {width}x{height}")
                artwork = subprocess.run(["convert", str(drawn), "rgba:-"], check=True,
                                         capture_output=True).stdout
                expected = [tuple(artwork[i:i + 4]) for i in range(0, len(artwork), 4)]
                self.assertEqual(len(pixels), len(expected))
                # Colours compared where the artwork is opaque: elsewhere the toolkit's
                # premultiplied alpha rounds them; the coverage is compared everywhere.
                colours = [max(abs(a - b) for a, b in zip(seen[:3], wanted[:3]))
                           for seen, wanted in zip(pixels, expected) if wanted[3] == 255]
                coverage = [abs(seen[3] - wanted[3]) for seen, wanted in zip(pixels, expected)]
                self.assertLessEqual((max(colours), max(coverage)), (3, 3))

    def test_opens_maximised_and_restores_to_its_default_size(self):
        self.serve_start_page("zoom-next.html")
        self.launch()
        window = self.main_window()
        self.report("zoom-next")
        state = self.wm_state(window)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", state)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", state)
        self.assertEqual(self.size(window)[0], self.display.width)

        self.wmctrl("-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
        wait_until(lambda: self.size(window) == (1728, 1080), what="the 1728x1080 restored size")
        # The page is laid out again at the new width, still at 125 %. (Its height is the
        # window's less the menu bar.)
        self.own.wait_report(lambda body: body.get("page") == "resized" and
                             body["run"] == self.run_id and body["innerWidth"] == 1728 * 4 // 5)

    def test_cannot_be_made_smaller_than_its_minimum(self):
        self.launch()
        window = self.main_window()
        self.report("blank")
        self.wmctrl("-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
        wait_until(lambda: self.size(window) == (1728, 1080), what="the restored size")
        self.xdo("windowsize", window, "600", "400")
        wait_until(lambda: self.size(window) == (1120, 720), what="the minimum size")
        self.xdo("windowsize", window, "1500", "500")
        wait_until(lambda: self.size(window) == (1500, 720), what="the minimum height")

    def test_shows_its_background_before_the_page_paints(self):
        release = self.own.hold("/")
        self.own.forget_requests()
        try:
            self.launch()
            self.own.wait_request("/", timeout=60)
            window = self.main_window()
            x, y, width, height = self.geometry(window)
            centre = (x + width // 2, y + height // 2)
            wait_until(lambda: self.display.pixel(*centre) == BACKGROUND,
                       what="the near-black background at the window's centre")
        finally:
            release.set()
        # Once the page paints, it is what shows.
        self.report("blank")


class WithoutADisplay(AppTestCase):
    def test_ends_with_status_101_and_its_message(self):
        process = self.launch(with_display=False)
        status, stderr = self.finish(process)
        self.assertEqual(status, 101)
        self.assertEqual(stderr, "thread 'main' failed: error while running Marvek Tolin desktop "
                                 "application: cannot open a display\n")


if __name__ == "__main__":
    unittest.main()
