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
        self.listeners = []

    def tearDown(self):
        super().tearDown()
        for listener in self.listeners:
            # Shut down first: a thread blocked in accept() keeps a socket that is only closed.
            listener.shutdown(socket.SHUT_RDWR)
            listener.close()
        # A test that stopped or swapped the app's server leaves the usual one to the next.
        if self.server_changed:
            self.replace_own_server()

    def stop_own_server(self):
        self.server_changed = True
        self.own.stop()

    def replace_own_server(self, cert=CERT, key=KEY):
        self.stop_own_server()
        type(self).own = DemoServer(OWN_PORT, FIXTURES, cert, key).start()

    def dropping_listener(self, port=0):
        """Something on `port` (a free one by default) that takes each connection and drops it
        at once: its port, and the times of the connections as they come."""
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", port))
        listener.listen(16)
        self.listeners.append(listener)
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
        return listener.getsockname()[1], connections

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

    def test_an_empty_answer_leads_to_the_next_attempt(self):
        self.stop_own_server()
        process = self.launch()
        window = self.main_window()
        self.wait_text(window, "server isn", "Trying again")

        # Back, but answering its first two loads of the address with nothing, as a proxy still
        # warming up does: each ends an attempt without a page and without a network error.
        self.replace_own_server()
        body = (FIXTURES / "arrived.html").read_bytes()
        answers = []

        def warming_up(_request):
            answers.append(time.monotonic())
            if len(answers) <= 2:
                return 204, {}, b""
            return 200, {"Content-Type": "text/html; charset=utf-8",
                         "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax"}, body
        self.own.add_route("/", warming_up)
        seen = self.report("arrived", timeout=60)
        self.assertEqual(seen["bridge"], "object")
        self.assertEqual(len(answers), 3)
        print(f"\nattempts after the server came back: "
              f"{[round(t - answers[0], 1) for t in answers]} s")
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_a_form_that_failed_is_never_sent_again_unasked(self):
        self.serve_start_page("form-post.html")
        process = self.launch()
        window = self.main_window()
        self.report("form-ready")
        self.stop_own_server()
        self.keys(window, "s")
        text = self.wait_text(window, "server isn", "Go back", "Back to", "not been sent again")
        self.assertNotIn("Try again", text)
        self.assertNotIn("Trying again", text)

        # The server comes back: nothing is sent to the form's address, by any method, on the
        # host's own. Longer than the first two steps of the schedule.
        self.replace_own_server()
        self.serve_start_page("form-post.html")
        sent = []

        def send(request):
            sent.append(request.command)
            return 200, {}, b"sent"
        self.own.add_route("/send", send)
        with self.assertRaises(TimeoutError):
            self.own.wait_request("/send", timeout=8)
        self.assertEqual(sent, [])
        # The person asks: back to the form, from where it can be sent again. "Go back" is the
        # page's first control.
        self.keys(window, "Tab", "Return")
        self.report("form-ready")
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_going_back_after_recovering_never_ends_on_the_hosts_page(self):
        self.stop_own_server()
        process = self.launch()
        window = self.main_window()
        self.wait_text(window, "server isn", "Trying again")
        self.replace_own_server()
        self.serve_start_page("back-probe.html")
        first = self.report("back-probe", timeout=40)
        self.assertEqual(first["visit"], 1)
        # Whatever the entry before it, going back shows the application again within the first
        # step of the schedule: either that entry requests the address anew, or there is none.
        after = self.report("back-probe", timeout=4)
        self.assertTrue(after["visit"] == 2 or after.get("stayed"), after)
        text = self.text(window)
        self.assertNotIn("answering", text)
        self.assertNotIn("Trying", text)
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_the_window_shows_legible_text_while_attempts_keep_failing(self):
        # Where the app's server was, something takes each connection and drops it at once.
        self.stop_own_server()
        _port, connections = self.dropping_listener(OWN_PORT)

        process = self.launch()
        window = self.main_window()
        # A connection dropped at once reads as a failed handshake.
        self.wait_text(window, "localhost", "Trying again")
        watched_from = time.monotonic()

        def attempts_since_watched():
            # An attempt may open more than one connection at a time.
            times = [t for t in connections if t > watched_from]
            return sum(1 for i, t in enumerate(times) if i == 0 or t - times[i - 1] > 1)
        samples = []
        deadline = time.monotonic() + 30
        while attempts_since_watched() < 2 and time.monotonic() < deadline:
            samples.append(round(self.light_share(window), 4))
            time.sleep(0.25)
        # And for a second after the last one started, until it has failed.
        settled = time.monotonic() + 1
        while time.monotonic() < settled:
            samples.append(round(self.light_share(window), 4))
        self.assertEqual(attempts_since_watched(), 2, connections)
        self.assertGreater(min(samples), 0.005, samples)
        print(f"\n{len(samples)} samples over two failed attempts; the least light share "
              f"{min(samples)}")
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
        # The page stays on screen through the failed attempts.
        self.wait_text(window, "not secure", "localhost")
        # Quitting with the page on screen is an ordinary quit.
        self.keys(window, "ctrl+q")
        self.assertEqual(self.finish(process), (0, ""))

    def test_another_site_that_fails_offers_the_way_back_and_is_left_alone(self):
        # A site that takes each connection and drops it at once, counting them.
        port, connections = self.dropping_listener()
        nowhere = f"https://127.0.0.1:{port}/"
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
