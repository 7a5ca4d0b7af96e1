"""`make run` ends cleanly on Ctrl-C in a terminal: status 0 and no error line."""

import fcntl
import os
import pty
import select
import subprocess
import tempfile
import termios
import time
import unittest

from harness import APP, CERT, KEY, OWN_PORT, ROOT, AppTestCase, descendants, wait_until

# Ports of their own, so that the demo's servers never meet the fixture servers.
DEMO_PORT = OWN_PORT + 200


class RunCommand(AppTestCase):
    def test_ctrl_c_stops_everything_with_status_0(self):
        with tempfile.NamedTemporaryFile("w", suffix=".mk", delete=False) as makefile:
            makefile.write(
                "run:\n"
                f"\t@python3 {ROOT / 'tools' / 'run_demo.py'} --app {APP} --cert {CERT} "
                f"--key {KEY} --port {DEMO_PORT} --screenshot {self.data_home}/shot.png\n")
        self.addCleanup(os.unlink, makefile.name)
        # make in a terminal of its own, as a user runs it, in the terminal's foreground.
        controller, terminal = pty.openpty()
        make = subprocess.Popen(["make", "--no-print-directory", "-f", makefile.name, "run"],
                                stdin=terminal, stdout=terminal, stderr=terminal,
                                env=self.app_env(), start_new_session=True,
                                preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(terminal)
        self.addCleanup(os.close, controller)
        output = []

        def read():
            while select.select([controller], [], [], 0)[0]:
                try:
                    output.append(os.read(controller, 4096).decode(errors="replace"))
                except OSError:
                    break
            return "".join(output)

        wait_until(lambda: "press Ctrl-C to stop" in read(), what="the running line")
        app = wait_until(lambda: [pid for pid, name in descendants(make.pid)
                                  if name.startswith("marvek-tolin")], what="the app")
        os.write(controller, b"\x03")  # the terminal turns this into SIGINT for its foreground
        status = make.wait(timeout=30)
        time.sleep(0.2)
        text = read()
        self.assertEqual(status, 0, text)
        self.assertNotIn("***", text)
        self.assertNotIn("Traceback", text)
        for pid in app:
            self.assertFalse(os.path.exists(f"/proc/{pid}"), f"the app {pid} is still running")


if __name__ == "__main__":
    unittest.main()
