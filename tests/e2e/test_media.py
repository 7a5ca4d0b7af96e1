"""Camera and microphone: the app's own pages get them without a question; others are asked."""

import subprocess
import unittest

from harness import AppTestCase, wait_until

QUESTION = "Permission request"
# Where the engine's limits are written down: the day the engine changes, they change with it.
LIMITS_DOCS = "README.md (Platforms) and docs/behaviour.md (Camera, microphone, calls)"
# What the docs say a 2 s recording of the camera gives on each engine version (WebKitGTK's
# major.minor): Debian 12's comes out empty, Debian 13's records.
VIDEO_RECORDING_EMPTY = {"2.50": True, "2.54": False}


def engine_version():
    """The running engine's major.minor: the app uses the system's WebKitGTK."""
    version = subprocess.run(["pkg-config", "--modversion", "webkitgtk-6.0"], capture_output=True,
                             text=True, check=True, timeout=30).stdout.strip()
    return ".".join(version.split(".")[:2])


class MediaCapture(AppTestCase):
    def question_windows(self):
        return self.xdo("search", "--onlyvisible", "--name", f"^{QUESTION}$").split()

    def answer_question(self, keys):
        window = wait_until(lambda: (self.question_windows() or [None])[0], what="the question")
        self.keys(window, keys)
        wait_until(lambda: not self.question_windows(), what="the question to close")

    def media_report(self, index, server=None):
        seen = self.report("media", server=server)
        self.assertEqual(seen["index"], index)
        return seen

    def test_the_apps_own_pages_get_the_devices_without_a_question(self):
        self.serve_start_page("media.html")
        self.launch()
        self.main_window()
        expected = {"both": ["audio", "video"], "audio": ["audio"], "video": ["video"]}
        for index, step in enumerate(["both", "audio", "video", "both"]):
            seen = self.media_report(index)
            self.assertEqual(seen["step"], step)
            self.assertEqual(seen.get("kinds"), expected[step], seen)
            self.assertTrue(seen["live"])
        self.assertEqual(self.question_windows(), [])

    def test_another_site_is_asked_and_nothing_is_remembered(self):
        self.serve_start_page("media-away.html")
        self.launch()
        self.main_window()

        self.answer_question("alt+a")
        first = self.media_report(0, self.foreign)
        self.assertEqual((first["document"], first.get("kinds")), (1, ["audio", "video"]))
        # The engine keeps a grant while the web view stays on the site; back from a page of
        # another site, the question comes again.
        self.answer_question("alt+d")
        second = self.media_report(0, self.foreign)
        self.assertEqual((second["document"], second.get("error")), (2, "NotAllowedError"))

    def test_closing_the_question_denies(self):
        closings = {
            "window manager": lambda window: self.wmctrl("-i", "-c", window),
            "Escape": lambda window: self.keys(window, "Escape"),
        }
        for name, close in closings.items():
            with self.subTest(closed_by=name):
                self.serve_start_page("media-away.html")
                process = self.launch()
                self.main_window()
                window = wait_until(lambda: (self.question_windows() or [None])[0],
                                    what="the question")
                close(window)
                self.assertEqual(self.media_report(0, self.foreign).get("error"),
                                 "NotAllowedError")
                process.terminate()
                self.finish(process)

    def test_quit_reaches_the_application_from_the_question(self):
        self.serve_start_page("media-away.html")
        process = self.launch()
        self.main_window()
        window = wait_until(lambda: (self.question_windows() or [None])[0], what="the question")
        self.keys(window, "ctrl+q")
        self.assertEqual(self.finish(process), (0, ""))

    def test_the_screen_is_never_granted_as_a_camera_or_microphone(self):
        self.serve_start_page("display-capture.html")
        self.launch()
        window = self.main_window()
        self.assertEqual(self.report("display-capture-ready")["available"], "function")
        x, y, width, height = self.geometry(window)
        self.xdo("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        # The app's own page asked, yet the user is asked, and a refusal reaches the page.
        self.answer_question("alt+d")
        self.assertEqual(self.report("display-capture").get("error"), "NotAllowedError")

    def test_the_engine_calls_and_records_as_the_docs_say(self):
        self.serve_start_page("engine-limits.html")
        self.launch()
        self.main_window()
        seen = self.report("engine-limits")
        audio, video = seen["audio"], seen["video"]
        # This works today and must keep working; it needs the media plugins the engine
        # recommends, which tools/install-deps.sh installs.
        self.assertGreater(audio.get("bytes", 0), 0,
                           f"a 2 s recording of the microphone gave no bytes: {audio}")
        self.assertEqual(seen["peerConnection"], "undefined",
                         f"RTCPeerConnection is a {seen['peerConnection']} on this engine, so "
                         f"calls may work now: update {LIMITS_DOCS}")
        version = engine_version()
        self.assertIn(version, VIDEO_RECORDING_EMPTY,
                      f"WebKitGTK {version} is not an engine the docs describe; its 2 s recording "
                      f"of the camera gave {video}: update {LIMITS_DOCS} and this table")
        recorded = video.get("bytes", 0) > 0
        self.assertEqual(recorded, not VIDEO_RECORDING_EMPTY[version],
                         f"a 2 s recording of the camera on WebKitGTK {version} gave {video}, not "
                         f"what the docs describe: update {LIMITS_DOCS} and this table")


if __name__ == "__main__":
    unittest.main()
