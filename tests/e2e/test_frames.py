"""A frame of another site inside the app's page gets neither the camera nor the bridge."""

import unittest

from harness import OWN_PORT, AppTestCase

WRONG_KEY_LINE = f"ignored a command request with a wrong bridge key from https://localhost:{OWN_PORT}"


class ForeignFrame(AppTestCase):
    def test_gets_no_camera_no_bridge_and_no_answer(self):
        self.serve_start_page("frame-host.html")
        process = self.launch()
        probe = self.report("frame-probe", server=self.foreign)
        self.assertEqual(probe["camera"], "error NotAllowedError")
        self.assertEqual((probe["bridge"], probe["host"]), ("undefined", "undefined"))
        self.assertEqual(probe["parentBridge"], "SecurityError")
        # Without the key the scheme fails as a load, and the channel stays silent.
        self.assertEqual(probe["scheme"], "error TypeError")
        self.assertTrue(probe["channel"])
        self.assertEqual(self.report("frame-host")["consoleLines"], [])
        # No question was asked for the frame's camera: the app's only window is the main one.
        self.assertEqual(self.xdo("search", "--onlyvisible", "--name", "Permission").split(), [])
        with open(process.stderr_path) as stderr:
            lines = stderr.read().splitlines()
        # The scheme request names the frame's own origin; the message, the page it is in.
        self.assertEqual(sorted(lines), sorted([
            f"ignored a command request with a wrong bridge key from https://localhost:{OWN_PORT + 1}",
            WRONG_KEY_LINE]))


if __name__ == "__main__":
    unittest.main()
