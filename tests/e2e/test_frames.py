"""A frame of another site inside the app's page gets neither the camera nor the bridge."""

import unittest

from harness import OWN_PORT, AppTestCase

WRONG_KEY_LINE = "ignored a command request with a wrong bridge key from "
# What the page's console shows for a message that is not JSON, whoever sent it.
NOT_JSON_ERROR = "invalid JSON: expected a value at line 1, column 1"


class ForeignFrame(AppTestCase):
    def test_gets_no_camera_no_bridge_and_no_answer(self):
        self.serve_start_page("frame-host.html")
        process = self.launch()
        probe = self.report("frame-probe", server=self.foreign)
        self.assertEqual(probe["camera"], "error NotAllowedError")
        self.assertEqual((probe["bridge"], probe["host"]), ("undefined", "undefined"))
        self.assertEqual(probe["parentBridge"], "SecurityError")
        # Without the key the scheme fails as a load.
        self.assertEqual(probe["scheme"], "error TypeError")
        self.assertTrue(probe["channel"])
        # The engine does not say which frame sent a message, so the host takes the frame's for
        # the page's. What is guaranteed is that they cause no more than the page's own would:
        # the message without the key gets no answer, so no callback ran in the page, and the
        # one that is not JSON gets the console error that the page's own would.
        self.assertEqual(self.report("frame-host")["consoleLines"], [NOT_JSON_ERROR])
        # No question was asked for the frame's camera: the app's only window is the main one.
        self.assertEqual(self.xdo("search", "--onlyvisible", "--name", "Permission").split(), [])
        with open(process.stderr_path) as stderr:
            lines = stderr.read().splitlines()
        # One line for each request without the key. The scheme's names the frame's origin, which
        # the engine gives; the message's names whatever origin the host was given for it, which
        # here is the page's, not the frame's.
        frame_origin = f"https://localhost:{OWN_PORT + 1}"
        self.assertEqual(len(lines), 2, lines)
        self.assertIn(WRONG_KEY_LINE + frame_origin, lines)
        self.assertTrue(all(line.startswith(WRONG_KEY_LINE) for line in lines), lines)


if __name__ == "__main__":
    unittest.main()
