"""The page follows the user's light or dark choice; the host's own bar stays legible."""

import os
import subprocess
import unittest

from harness import AppTestCase, wait_until

MENU_BAR_HEIGHT = 24


def luminance(colour):
    red, green, blue = colour
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


class Appearance(AppTestCase):
    def menu_bar_colours(self, window):
        """The colours of the window's top rows, its own pixels without the frame around it."""
        png = subprocess.run(["import", "-window", window, "png:-"], env=self.display.env(),
                             check=True, capture_output=True).stdout
        out = subprocess.run(["convert", "png:-", "-crop", f"400x{MENU_BAR_HEIGHT}+0+0",
                              "-unique-colors", "txt:-"], input=png, check=True,
                             capture_output=True).stdout.decode()
        return [tuple(int(line.split("#")[1][i:i + 2], 16) for i in (0, 2, 4))
                for line in out.splitlines()[1:]]

    def choose_theme(self, dark):
        """The user's toolkit settings, as a desktop writes them for the session."""
        folder = os.path.join(self.data_home, "config", "gtk-4.0")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "settings.ini"), "w") as settings:
            settings.write(f"[Settings]\ngtk-application-prefer-dark-theme={int(dark)}\n")

    def test_the_page_sees_the_users_choice(self):
        for dark in (False, True):
            with self.subTest(dark=dark):
                self.choose_theme(dark)
                self.serve_start_page("appearance.html")
                process = self.launch()
                window = self.main_window()
                seen = self.report("appearance")
                self.assertEqual((seen["dark"], seen["light"]), (dark, not dark), seen)
                # The menu bar's texts stand out from the window's near-black either way.
                wait_until(lambda: [c for c in self.menu_bar_colours(window) if luminance(c) > 150],
                           what="light text in the menu bar")
                process.terminate()
                self.assertEqual(self.finish(process), (0, ""))


if __name__ == "__main__":
    unittest.main()
