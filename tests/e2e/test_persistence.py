"""The web application's cookies and storage outlive the process, however it ends."""

import os
import signal
import unittest

from harness import AppTestCase

NOTHING = {"cookie": None, "stored": None, "database": None}
KEPT = {"cookie": "kept", "stored": "kept", "database": "kept"}


class WebData(AppTestCase):
    def written_then_found(self, end):
        self.serve_start_page("storage.html")
        first = self.launch()
        window = self.main_window()
        self.assertEqual(self.fields(self.report("storage-found")), NOTHING)
        self.assertEqual(self.fields(self.report("storage-written")), KEPT)
        end(first, window)

        self.launch()
        self.assertEqual(self.fields(self.report("storage-found")), KEPT)

    @staticmethod
    def fields(seen):
        return {name: seen[name] for name in NOTHING}

    def test_cookie_and_storage_survive_a_restart(self):
        def close(process, window):
            self.close_window(window)
            status, stderr = self.finish(process)
            self.assertEqual(status, 0, stderr)
        self.written_then_found(close)

    def test_cookie_and_storage_survive_a_kill_right_after_writing(self):
        def kill(process, _window):
            os.kill(process.pid, signal.SIGKILL)
            self.assertEqual(process.wait(timeout=30), -signal.SIGKILL)
        self.written_then_found(kill)


if __name__ == "__main__":
    unittest.main()
