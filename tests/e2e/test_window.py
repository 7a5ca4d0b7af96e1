"""The main window: title, size and state, background, and how the app ends."""

import unittest

from harness import TITLE, AppTestCase, wait_until

BACKGROUND = (0x04, 0x06, 0x0A)


class MainWindow(AppTestCase):
    def test_title_is_the_apps_whatever_the_page_says(self):
        self.serve_start_page("title.html")
        self.launch()
        window = self.main_window()
        seen = self.report("title")
        self.assertEqual(seen["title"], "Changed by the page")
        self.assertEqual(self.title(window), TITLE)

    def test_carries_the_application_icon(self):
        self.launch()
        window = self.main_window()
        icon = wait_until(lambda: [line for line in self.xprop(window, "_NET_WM_ICON").splitlines()
                                   if "Icon (" in line], what="the window's icon")
        self.assertRegex(icon[0], r"Icon \((16|32|48|64|128|256|512) x \1\)")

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
