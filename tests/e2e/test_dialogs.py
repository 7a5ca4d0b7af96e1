"""The page's dialogs and HTTP authentication, answered from the keyboard in the real engine."""

import base64
import os
import subprocess
import tempfile
import unittest

from harness import TITLE, AppTestCase, wait_until

# What the host's own dialog is titled for the app's own pages: the line that names the site.
OFFER_TITLE = r"^Marvek Tolin \(localhost:[0-9]+\) says:$"
USER, PASSWORD = "clerk", "s3cret word"


class PageDialogs(AppTestCase):
    def labels(self):
        """Every text on the app's accessible tree: the engine draws its dialogs inside the page."""
        found = []

        def walk(node):
            found.append(node[1])
            for child in node[2]:
                walk(child)
        walk(self.accessible_tree())
        return found

    def wait_for_text(self, text):
        wait_until(lambda: any(text in label for label in self.labels()), what=f"{text!r} on screen")

    def offer_windows(self):
        return self.xdo("search", "--onlyvisible", "--name", OFFER_TITLE).split()

    def screenshot(self, name):
        folder = os.environ.get("MT_E2E_SCREENSHOTS") or tempfile.gettempdir()
        path = os.path.join(folder, f"dialogs-{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.display.env(), check=True,
                       timeout=30)
        return path

    def answer(self, window, name, keys):
        """Waits for the question `name`, answers it with `keys`, returns what the page got."""
        self.assertEqual(self.report("dialog-asking")["name"], name)
        self.keys(window, *keys)
        seen = self.report("dialog-answer")
        self.assertEqual(seen["name"], name)
        return seen.get("value")

    def loop_until_the_offer(self):
        """Launches on the page of 100 alerts; returns its process, window and the offer."""
        self.serve_start_page("dialog-flood.html")
        process = self.launch()
        window = self.main_window()
        self.report("dialog-flood-ready")
        # The engine's own alerts come first; each is dismissed at once, so the next follows
        # within a second of its close, and the third is the host's, with the offer.
        for number in (1, 2):
            self.wait_for_text(f"Alert {number} of 100")
            self.keys(window, "Return")
        offer = wait_until(lambda: (self.offer_windows() or [None])[0], what="the offer")
        return process, window, offer

    def test_a_loop_of_alerts_is_stopped_and_the_page_goes_on(self):
        process, window, offer = self.loop_until_the_offer()
        print("offer on screen:", self.screenshot("offer"))
        self.assertIn("Alert 3 of 100", self.labels())
        self.keys(offer, "alt+d", "alt+o")
        seen = self.report("dialog-flood")
        # Every later alert returned at once; the confirm said no and the prompt gave null.
        self.assertEqual((seen["shown"], seen["confirmed"], seen["answer"]), (100, False, None))
        self.assertEqual(self.offer_windows(), [])
        print("page after the loop:", self.screenshot("after"))
        self.keys(window, "ctrl+q")
        self.assertEqual(self.finish(process), (0, ""))

    def test_the_offer_dismissed_by_escape_keeps_its_choice(self):
        # The box is read as the window goes, after it has let go of its content.
        process, window, offer = self.loop_until_the_offer()
        self.keys(offer, "alt+d", "Escape")
        seen = self.report("dialog-flood")
        self.assertEqual((seen["shown"], seen["confirmed"], seen["answer"]), (100, False, None))
        self.assertEqual(self.offer_windows(), [])
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def test_confirms_and_a_prompt_answered_by_keyboard(self):
        self.serve_start_page("dialog-answers.html")
        process = self.launch()
        window = self.main_window()
        self.wait_for_text("Delete this record?")
        self.assertTrue(self.answer(window, "delete", ["Return"]))
        self.wait_for_text("Sign out now?")
        self.assertIs(self.answer(window, "sign-out", ["Escape"]), False)
        self.wait_for_text("Reason for the change")
        # Each opened well after the previous one closed: the third is the engine's own too, not
        # the host's with the offer.
        self.assertEqual(self.offer_windows(), [])
        self.assertEqual(self.answer(window, "reason", ["ctrl+a", "type_text", "Return"]),
                         "typed by hand")
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    def keys(self, window, *keys):
        # "type_text" types the prompt's answer; everything else is a key.
        for key in keys:
            if key == "type_text":
                self.xdo("type", "--delay", "20", "typed by hand")
            else:
                super().keys(window, key)


class HttpAuthentication(AppTestCase):
    def serve_protected_start_page(self):
        expected = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()

        def page(request):
            if request.headers.get("Authorization") != expected:
                return 401, {"WWW-Authenticate": 'Basic realm="Fixture records"',
                             "Content-Type": "text/plain; charset=utf-8"}, b"sign-in needed\n"
            body = (b"<!doctype html><meta charset=utf-8><title>records</title>"
                    b"<script src=/report.js></script><h1>Records</h1>"
                    b"<script>painted().then(() => report('signed-in', {}))</script>")
            return 200, {"Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store",
                         "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax"}, body
        self.own.add_route("/", page)

    def test_basic_authentication_asks_and_the_page_arrives(self):
        self.serve_protected_start_page()
        process = self.launch()
        window = self.main_window()
        # The engine's own credential dialog, drawn in the page, names the realm.
        wait_until(lambda: any("Fixture records" in label for label in self.labels()),
                   what="the credential dialog")
        self.xdo("windowactivate", "--sync", window)
        self.xdo("type", "--delay", "20", USER)
        self.xdo("key", "Tab")
        self.xdo("type", "--delay", "20", PASSWORD)
        self.xdo("key", "Return")
        self.report("signed-in")
        process.terminate()
        self.assertEqual(self.finish(process), (0, ""))

    labels = PageDialogs.labels


if __name__ == "__main__":
    unittest.main()
