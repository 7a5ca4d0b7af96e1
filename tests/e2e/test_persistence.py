"""The web application's cookies and storage outlive the process."""

import unittest

from harness import AppTestCase


class WebData(AppTestCase):
    def test_cookie_and_local_storage_survive_a_restart(self):
        self.serve_start_page("storage.html")
        first = self.launch()
        window = self.main_window()
        found = self.report("storage-found")
        self.assertEqual((found["cookie"], found["stored"]), (None, None))
        self.assertEqual(self.report("storage-written")["cookie"], "kept")
        self.wmctrl("-i", "-c", window)
        status, stderr = self.finish(first)
        self.assertEqual(status, 0, stderr)

        self.launch()
        found = self.report("storage-found")
        self.assertEqual((found["cookie"], found["stored"]), ("kept", "kept"))


if __name__ == "__main__":
    unittest.main()
