"""Where the web view goes, and what it never does: open windows, save files, launch programs."""

import os
import signal
import stat
import subprocess
import time
import unittest
from pathlib import Path

from harness import AppTestCase, descendants, wait_until

# Every program a desktop might use to hand an address on; each leaves a mark if it runs.
LAUNCHERS = ("xdg-open", "gio", "gvfs-open", "x-www-browser", "www-browser", "sensible-browser",
             "firefox", "chromium", "thunderbird", "evolution", "xdg-email")


class Navigation(AppTestCase):
    def setUp(self):
        super().setUp()
        self.home = Path(self.data_home) / "home"
        self.cwd = Path(self.data_home) / "cwd"
        self.launchers = Path(self.data_home) / "launchers"
        self.marks = Path(self.data_home) / "launched"
        for folder in (self.home, self.cwd, self.launchers, self.marks):
            folder.mkdir()
        for name in LAUNCHERS:
            launcher = self.launchers / name
            launcher.write_text(f'#!/bin/sh\ntouch "{self.marks}/{name}"\n')
            launcher.chmod(launcher.stat().st_mode | stat.S_IXUSR)
        self.own.add_route("/sample.bin", lambda _r: (200, {"Content-Type": "text/plain"}, b"x" * 4096))
        self.own.add_route("/attachment", lambda _r: (200, {
            "Content-Type": "text/plain", "Content-Disposition": 'attachment; filename="a.txt"'},
            b"attached"))
        self.own.add_route("/binary", lambda _r: (200, {
            "Content-Type": "application/x-marvek-undisplayable"}, b"\x00\x01" * 2048))

    def launch_app(self):
        env = {"HOME": str(self.home), "PATH": f"{self.launchers}:{os.environ['PATH']}",
               "XDG_DOWNLOAD_DIR": str(self.home / "Downloads")}
        return self.launch(env=env, cwd=str(self.cwd))

    def files_written(self):
        return sorted(str(path.relative_to(self.data_home)) for folder in (self.home, self.cwd)
                      for path in folder.rglob("*") if path.is_file())

    def press(self, window, key):
        self.keys(window, key)
        return self.report("nav-still-here")

    def test_a_link_to_another_site_goes_there_with_the_bridge_and_zoom(self):
        self.serve_start_page("nav.html")
        self.launch_app()
        window = self.main_window()
        self.assertTrue(self.report("nav-ready")["bridge"])
        self.keys(window, "f")
        landed = self.report("nav-landed", server=self.foreign)
        self.assertEqual(landed["origin"], f"https://localhost:{self.foreign.port}")
        self.assertTrue(landed["bridge"])
        self.assertEqual(landed["refusal"],
                         "Command plugin:window|start_dragging not allowed by ACL")
        self.assertEqual(landed["innerWidth"], int(self.size(window)[0] / 1.25))

    def test_nothing_leaves_the_window_or_reaches_the_disk(self):
        self.serve_start_page("nav.html")
        self.launch_app()
        window = self.main_window()
        self.report("nav-ready")
        self.own.forget_requests()
        before = self.files_written()
        start = f"https://localhost:{self.own.port}/"
        for key in ("m", "x", "b", "o", "d", "a", "y"):
            seen = self.press(window, key)
            self.assertEqual(seen["location"], start, key)
        self.assertEqual(seen["opened"], "null")
        for path in ("/sample.bin", "/attachment", "/binary"):
            self.own.wait_request(path)
        # Downloads end a moment after they start; give them the time to write, if they would.
        time.sleep(2)
        self.assertEqual(self.press(window, "r")["location"], start)
        self.assertEqual(self.files_written(), before)
        self.assertEqual(sorted(os.listdir(self.marks)), [])
        self.assertEqual(self.xdo("search", "--onlyvisible", "--name", ".+").split(), [window])
        with self.assertRaises(TimeoutError):
            self.own.wait_request("/nav-landing.html", timeout=0.1)

    def test_an_upload_field_asks_for_files_and_escape_chooses_none(self):
        self.serve_start_page("nav.html")
        self.launch_app()
        window = self.main_window()
        self.report("nav-ready")
        self.keys(window, "u")
        dialog = wait_until(lambda: self.xdo("search", "--onlyvisible", "--name",
                                             "^Choose Files$").split(), what="the file dialog")
        self.keys(dialog[0], "Escape")
        wait_until(lambda: not self.xdo("search", "--onlyvisible", "--name",
                                        "^Choose Files$").split(), what="the dialog to close")
        self.assertEqual(self.press(window, "r")["files"], 0)


# The crash page's Reload button, which no fixture page has.
RELOAD_BUTTON = (0x3F, 0xD1, 0xB4)


class ContextMenu(AppTestCase):
    def test_the_engines_context_menu_has_no_inspect_item(self):
        self.serve_start_page("nav.html")
        self.launch()
        window = self.main_window()
        self.report("nav-ready")
        x, y, width, height = self.geometry(window)
        self.xdo("mousemove", str(x + width // 2), str(y + height // 2))
        self.xdo("click", "3")
        items = wait_until(lambda: self.menu_items(self.accessible_tree()) - TOP_LEVEL_MENUS,
                           what="the context menu")
        self.assertFalse([item for item in items if "inspect" in item.lower()], items)

    def menu_items(self, node):
        role, name, children = node[:3]
        found = {name} if role == "menu item" else set()
        for child in children:
            found |= self.menu_items(child)
        return found


TOP_LEVEL_MENUS = {"Marvek Tolin", "File", "Edit", "View", "Window"}


class CrashRecovery(AppTestCase):
    def shows_reload_button(self, window):
        x, y, width, height = self.geometry(window)
        return RELOAD_BUTTON in self.display.region_colours(x + width // 2 - 40, y + height // 2,
                                                     80, height // 4)

    def kill_web_process(self, app):
        web = [pid for pid, name in descendants(app.pid) if name.startswith("WebKitWebProces")]
        self.assertEqual(len(web), 1, descendants(app.pid))
        os.kill(web[0], signal.SIGKILL)

    def test_the_page_comes_back_after_its_process_ends_until_it_keeps_ending(self):
        self.serve_start_page("crash.html")
        app = self.launch()
        window = self.main_window()
        expected = {"innerWidth": int(self.size(window)[0] / 1.25), "bridge": True}
        first = self.report("crash-loaded")
        self.assertEqual({k: first[k] for k in expected}, expected)
        for _ in range(2):
            self.kill_web_process(app)
            seen = self.report("crash-loaded", timeout=15)
            self.assertEqual({k: seen[k] for k in expected}, expected)
        self.assertEqual(self.xdo("search", "--onlyvisible", "--name", ".+").split(), [window])

        # The third end within 30 s: the host's own page, and no more reloading.
        self.own.forget_requests()
        self.kill_web_process(app)
        wait_until(lambda: self.shows_reload_button(window), what="the crash page")
        with self.assertRaises(TimeoutError):
            self.own.wait_request("/", timeout=3)

        # Its Reload button starts over.
        self.keys(window, "Tab", "Return")
        seen = self.report("crash-loaded", timeout=15)
        self.assertEqual({k: seen[k] for k in expected}, expected)
        self.assertIsNone(app.poll())


class Autoplay(AppTestCase):
    def test_a_video_started_by_script_without_a_gesture_plays(self):
        self.serve_start_page("autoplay.html")
        self.launch()
        seen = self.report("autoplay")
        self.assertEqual(seen["started"], "playing")
        self.assertFalse(seen["paused"])


if __name__ == "__main__":
    unittest.main()
