"""Every page is laid out at 125 %, and no key or wheel changes that."""

import unittest

from harness import AppTestCase


def at_125_percent(width):
    return int(width / 1.25)


class PageZoom(AppTestCase):
    def test_first_page_and_the_next_are_at_125_percent(self):
        self.serve_start_page("zoom.html")
        self.launch()
        window = self.main_window()
        width = self.size(window)[0]
        self.assertEqual(self.report("zoom")["innerWidth"], at_125_percent(width))
        self.assertEqual(self.report("zoom-next")["innerWidth"], at_125_percent(width))

    def test_a_page_of_another_site_is_at_125_percent_too(self):
        self.serve_start_page("zoom-away.html")
        self.launch()
        window = self.main_window()
        seen = self.report("zoom-next", server=self.foreign)
        self.assertEqual(seen["innerWidth"], at_125_percent(self.size(window)[0]))

    def test_zoom_keys_and_wheel_change_nothing(self):
        self.serve_start_page("zoom-next.html")
        self.launch()
        window = self.main_window()
        expected = at_125_percent(self.size(window)[0])
        self.assertEqual(self.report("zoom-next")["innerWidth"], expected)

        self.keys(window, "ctrl+plus", "ctrl+equal", "ctrl+minus", "ctrl+0", "ctrl+KP_Add",
                  "ctrl+KP_Subtract")
        self.xdo("mousemove", "--window", window, "400", "300")
        self.xdo("keydown", "ctrl")
        for button in ("4", "4", "4", "5"):
            self.xdo("click", button)
        self.xdo("keyup", "ctrl")
        self.keys(window, "r")
        seen = self.report("after-input")
        self.assertEqual(seen["ctrlKeys"], 6)
        self.assertEqual(seen["ctrlWheels"], 4)
        self.assertEqual(seen["innerWidth"], expected)


if __name__ == "__main__":
    unittest.main()
