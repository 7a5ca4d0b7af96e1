"""The essentials with no X server at all: the app as a native Wayland client, on an output at
scale 1 and on a HiDPI one at scale 2. Where a case is the same as on X11, it is the X11 test
itself that runs here."""

import subprocess
import unittest

import test_bridge
import test_lifecycle
import test_persistence
import test_single_instance
import test_zoom
from harness import CERT, FIXTURES, KEY, OWN_PORT, TITLE, AppTestCase, OnWayland, same_tests
from harness import wait_until
from server import DemoServer

# The test build's application identifier: the window's app id on Wayland.
APP_ID = test_single_instance.APP_ID
MINIMUM = (1120, 720)
RESTORED = (1728, 1080)
ACCENT = "#3FD1B4"
PROGRESS_LINE_POINTS = 3

PageZoomOnWayland = same_tests(
    test_zoom.PageZoom, "test_first_page_and_the_next_are_at_125_percent")
CommandBridgeOnWayland = same_tests(
    test_bridge.CommandBridge, "test_own_and_foreign_pages_are_refused_exactly")
SingleInstanceOnWayland = same_tests(
    test_single_instance.SingleInstance, "test_a_second_launch_brings_the_first_forward_and_ends")
EndingOnWayland = same_tests(
    test_lifecycle.Ending, "test_every_way_of_ending_gives_status_0_and_no_output")
WebDataOnWayland = same_tests(
    test_persistence.WebData, "test_cookie_and_storage_survive_a_restart")
EditingOnWayland = same_tests(
    test_lifecycle.MenuBar, "test_edit_items_copy_and_paste_in_a_text_field",
    "test_the_page_sees_its_editing_keys_first")


class NativeClient(OnWayland, AppTestCase):
    def test_the_window_is_a_wayland_window_with_the_apps_id_and_title(self):
        env = self.app_env()
        self.assertNotIn("DISPLAY", env)
        self.launch()
        window = self.main_window()
        self.report("blank")
        view = self.display.view(window)
        self.assertEqual((view["app_id"], view["name"], view["shell"]),
                         (APP_ID, TITLE, "xdg_shell"))
        # Tiled, as a maximised window: the whole output.
        self.assertEqual(self.size(window), (self.display.width, self.display.height))


def single_pixel_steps(path, crop):
    """Steps of more than half the range between neighbouring pixels of a crop, in grey: those
    from an even column to the next, and those from an odd one. A picture drawn at the screen's
    pixels has both alike; one drawn at half of them and scaled up has none where it was
    smoothed, and where it was doubled only those across the doubled pairs."""
    picture = ["convert", path, "-crop", crop, "+repage", "-colorspace", "gray", "-depth", "8"]
    width = int(subprocess.run(picture + ["-format", "%w", "info:"], check=True,
                               capture_output=True, text=True).stdout)
    grey = subprocess.run(picture + ["gray:-"], check=True, capture_output=True).stdout
    counts = [0, 0]
    for start in range(0, len(grey), width):
        row = grey[start:start + width]
        for x, (left, right) in enumerate(zip(row, row[1:])):
            if abs(left - right) > 127:
                counts[x % 2] += 1
    return counts


def looks_sharp(counts):
    return min(counts) > 100 and min(counts) > 0.3 * max(counts)


def scaled_up_from_half(path, out, smooth):
    """The same picture as if drawn at half the resolution and scaled up, smoothly or by
    doubling each pixel."""
    subprocess.run(["convert", path, "-scale", "50%", "-resize" if smooth else "-scale", "200%",
                    out], check=True)
    return out


class InPoints(OnWayland, AppTestCase):
    """Windows keep the size they ask for, so that their sizes in points can be read."""
    wayland_floating = True

    def test_the_window_its_minimum_and_the_page_are_in_points(self):
        self.serve_start_page("zoom-next.html")
        self.launch()
        window = self.main_window()
        self.assertEqual(self.report("zoom-next")["innerWidth"], RESTORED[0] * 4 // 5)
        self.assertEqual(self.size(window), RESTORED)
        self.display.command(window, "resize set 600 400")
        wait_until(lambda: self.size(window) == MINIMUM, what="the minimum size in points")
        seen = self.own.wait_report(lambda body: body.get("page") == "resized" and
                                    body["run"] == self.run_id and
                                    body["innerWidth"] == MINIMUM[0] * 4 // 5)
        # The page is drawn at the screen's pixels: as many for each of its own as the screen has
        # for a point, times the zoom where the engine counts it (WebKitGTK 2.54 does, 2.50 not).
        self.assertIn(seen["devicePixelRatio"],
                      (self.display.scale, self.display.scale * 1.25))


class InPointsAtScale2(InPoints):
    wayland_size = (3840, 2400)
    wayland_scale = 2

    def window_shot(self, window, name):
        """The window at the output's pixels, twice its size in points."""
        path = self.window_image(window, name)
        width = int(subprocess.run(["identify", "-format", "%w", path], check=True,
                                   capture_output=True, text=True).stdout)
        self.assertEqual(width, self.size(window)[0] * 2)
        return path

    def test_the_hosts_failure_page_is_drawn_at_the_screens_resolution(self):
        type(self).own.stop()
        self.addCleanup(self.restart_own_server)
        self.launch()
        window = self.main_window()
        self.wait_text(window, "server isn", "answering", "localhost")
        path = self.window_shot(window, "failure.png")
        # The middle of the window, where the heading and the reason are.
        width, height = self.window_pixels(path)
        crop = f"{width // 2}x{height * 3 // 10}+{width // 4}+{height // 4}"
        counts = single_pixel_steps(path, crop)
        self.assertTrue(looks_sharp(counts), counts)
        # What the check tells from it: the same picture drawn at half and scaled up.
        for smooth in (True, False):
            blurred = scaled_up_from_half(path, f"{path}.{smooth}.png", smooth)
            self.assertFalse(looks_sharp(single_pixel_steps(blurred, crop)), smooth)

    def test_the_progress_line_is_drawn_at_the_screens_resolution(self):
        gate = self.own.hold("/")
        self.addCleanup(gate.set)
        self.launch()
        window = self.main_window()
        self.own.wait_request("/")

        def accent_rows():
            path = self.window_shot(window, "top.png")
            out = subprocess.run(
                ["convert", path, "-crop", "100%x120+0+0", "+repage", "-fill", "black",
                 "+opaque", ACCENT, "-fill", "white", "-opaque", ACCENT, "-scale", "1x!",
                 "-depth", "8", "txt:-"], check=True, capture_output=True, text=True).stdout
            return sum(1 for line in out.splitlines()[1:] if "#000000" not in line)
        rows = wait_until(accent_rows, what="the progress line")
        # Every row of the line is the accent itself: none blended half-way into the page.
        self.assertEqual(rows, PROGRESS_LINE_POINTS * 2)
        gate.set()
        self.report("blank")

    @staticmethod
    def window_pixels(path):
        out = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                             capture_output=True, text=True).stdout
        return [int(value) for value in out.split()]

    @classmethod
    def restart_own_server(cls):
        cls.own = DemoServer(OWN_PORT, FIXTURES, CERT, KEY).start()


if __name__ == "__main__":
    unittest.main()
