"""When the web application can't be reached: the host's own page, and recovery on its own."""

import os
import socket
import subprocess
import threading
import time
import unittest

from harness import CERT, FIXTURES, KEY, OWN_PORT, AppTestCase, wait_until
from server import DemoServer
from test_zoom import at_125_percent

MENU_BAR_HEIGHT = 24


class Unreachable(AppTestCase):
    def setUp(self):
        super().setUp()
        self.server_changed = False

    def tearDown(self):
        super().tearDown()
        # A test that stopped or swapped the app's server leaves the usual one to the next.
        if self.server_changed:
            self.replace_own_server()

    def stop_own_server(self):
        self.server_changed = True
        self.own.stop()

    def replace_own_server(self, cert=CERT, key=KEY):
        self.stop_own_server()
        type(self).own = DemoServer(OWN_PORT, FIXTURES, cert, key).start()

    def window_image(self, window, name="window.png"):
        path = os.path.join(self.data_home, name)
        subprocess.run(["import", "-window", window, path], env=self.display.env(), check=True,
                       capture_output=True)
        return path

    def words(self, window):
        """The words on the window, read off a screenshot: [(word, x, y)]."""
        out = subprocess.run(["tesseract", self.window_image(window), "-", "tsv"],
                             capture_output=True, text=True).stdout
        found = []
        for line in out.splitlines()[1:]:
            fields = line.split("\t")
            if len(fields) == 12 and fields[11].strip():
                left, top, width, height = (int(value) for value in fields[6:10])
                found.append((fields[11].strip(), left + width // 2, top + height // 2))
        return found

    def text(self, window):
        return " ".join(word for word, _x, _y in self.words(window))

    def wait_text(self, window, *expected, timeout=60):
        """The window's text once it has every one of `expected`."""
        deadline = time.monotonic() + timeout
        text = ""
        while time.monotonic() < deadline:
            text = self.text(window)
            if all(part in text for part in expected):
                return text
            time.sleep(0.2)
        raise AssertionError(f"no {expected!r} on the window after {timeout} s; it read: {text!r}")

    def click_word(self, window, word):
        _word, x, y = wait_until(lambda: next((w for w in self.words(window) if w[0] == word),
                                              None), what=f"the word {word!r}")
        self.xdo("mousemove", "--window", window, str(x), str(y), "click", "1")

    def light_share(self, window):
        """How much of the window's middle is light: text on the near-black page."""
        path = self.window_image(window, "middle.png")
        out = subprocess.run(["convert", path, "-gravity", "center", "-crop", "50%x40%+0+0",
                              "-colorspace", "gray", "-threshold", "60%", "-format",
                              "%[fx:mean]", "info:"], capture_output=True, text=True).stdout
        return float(out)

    def accent_pixels(self, window):
        """Pixels of the accent colour in the rows just below the menu bar."""
        path = self.window_image(window, "top.png")
        out = subprocess.run(["convert", path, "-crop", f"100%x{MENU_BAR_HEIGHT + 12}+0+0",
                              "+repage", "-fill", "black", "+opaque", "#3FD1B4", "-fill", "white",
                              "-opaque", "#3FD1B4", "-format", "%[fx:mean*w*h]", "info:"],
                             capture_output=True, text=True).stdout
        return round(float(out))

    def test_the_page_says_why_and_the_application_arrives_by_itself(self):
        self.stop_own_server()
        process = self.launch()
        window = self.main_window()
        text = self.wait_text(window, "server isn", "answering", "localhost", "Trying again")
        self.assertNotIn("Connection refused", text)
        # Light text on the dark page: legible, not the engine's dim error text.
        self.assertGreater(self.light_share(window), 0.005)

        self.replace_own_server()
        self.serve_start_page("arrived.html")
        back = time.monotonic()
        seen = self.report("arrived", timeout=40)
        print(f"\nthe page was shown {time.monotonic() - back:.1f} s after its server came back")
        self.assertEqual(seen["bridge"], "object")
        self.assertEqual(seen["innerWidth"], at_125_percent(self.size(window)[0]))
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_an_untrusted_certificate_is_never_passed(self):
        subject = os.path.join(self.data_home, "other")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                        "-keyout", f"{subject}-key.pem", "-out", f"{subject}-cert.pem"],
                       check=True, capture_output=True)
        self.replace_own_server(f"{subject}-cert.pem", f"{subject}-key.pem")
        self.serve_start_page("arrived.html")
        process = self.launch()
        window = self.main_window()
        self.wait_text(window, "not secure", "localhost")
        self.assertNotIn("Back to", self.text(window))
        # Two more attempts on the schedule, and the site's content never arrives.
        with self.assertRaises(TimeoutError):
            self.report("arrived", timeout=8)
        # Each failed attempt draws the page anew, so it is read again rather than caught once.
        self.wait_text(window, "not secure", "localhost")
        # Quitting with the page on screen is an ordinary quit.
        self.keys(window, "ctrl+q")
        self.assertEqual(self.finish(process), (0, ""))

    def test_another_site_that_fails_offers_the_way_back_and_is_left_alone(self):
        # A site that takes each connection and drops it at once, counting them.
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        self.addCleanup(listener.close)
        connections = []

        def accept():
            while True:
                try:
                    connection, _ = listener.accept()
                except OSError:
                    return
                connections.append(time.monotonic())
                connection.close()
        threading.Thread(target=accept, daemon=True).start()

        nowhere = f"https://127.0.0.1:{listener.getsockname()[1]}/"
        page = (FIXTURES / "leave-for-nowhere.html").read_bytes().replace(b"@TO@",
                                                                           nowhere.encode())
        self.own.add_route("/", lambda _request: (200, {
            "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store",
            "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax"}, page))
        process = self.launch()
        window = self.main_window()
        self.report("leaving")
        self.wait_text(window, "127.0.0.1", "Back to")
        attempts = len(connections)
        self.assertGreater(attempts, 0)
        # Longer than the first two steps of the schedule: no attempt of the host's own.
        time.sleep(7)
        self.assertEqual(len(connections), attempts)
        # The way back leads to the application's start address.
        self.serve_start_page("arrived.html")
        self.click_word(window, "Back")
        self.assertEqual(self.report("arrived")["bridge"], "object")
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_a_slow_load_shows_the_progress_line_until_the_page_paints(self):
        gate = self.own.hold("/")
        self.addCleanup(gate.set)
        process = self.launch()
        window = self.main_window()
        self.own.wait_request("/")
        wait_until(lambda: self.accent_pixels(window) > 100, what="the progress line")
        gate.set()
        self.report("blank")
        wait_until(lambda: self.accent_pixels(window) == 0, what="the progress line to go")
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_a_fast_load_never_shows_the_progress_line(self):
        process = self.launch()
        window = self.main_window()
        samples = []
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            samples.append(self.accent_pixels(window))
        self.report("blank")
        self.assertEqual(max(samples), 0, samples)
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))


if __name__ == "__main__":
    unittest.main()
