"""`make run` ends cleanly on Ctrl-C in a terminal: status 0 and no error line; and whichever
way it is stopped, nothing it started is left running."""

import fcntl
import os
import pty
import select
import signal
import subprocess
import tempfile
import termios
import time
import unittest

from harness import (APP, APP_NAME, CERT, KEY, OWN_PORT, ROOT, AppTestCase, descendants,
                     wait_until)

# Ports of their own, so that the demo's servers never meet the fixture servers.
DEMO_PORT = OWN_PORT + 200


class RunCommand(AppTestCase):
    def makefile(self):
        """A makefile whose `run` starts the demo and the app as the project's does."""
        with tempfile.NamedTemporaryFile("w", suffix=".mk", delete=False) as makefile:
            makefile.write(
                "run:\n"
                f"\t@python3 {ROOT / 'tools' / 'run_demo.py'} --app {APP} --cert {CERT} "
                f"--key {KEY} --port {DEMO_PORT} --screenshot {self.data_home}/shot.png\n")
        self.addCleanup(os.unlink, makefile.name)
        return makefile.name

    def test_stopped_by_a_signal_to_its_group_it_leaves_nothing_running(self):
        # As `timeout`, an editor's stop button or a service manager stop a command: the signal
        # goes to make's whole process group, and make passes it on once more.
        for number, times in ((signal.SIGTERM, 1), (signal.SIGTERM, 2), (signal.SIGHUP, 2)):
            with self.subTest(signal=signal.Signals(number).name, times=times):
                make = subprocess.Popen(["make", "--no-print-directory", "-f", self.makefile(),
                                         "run"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                        env=self.app_env(with_display=False),
                                        start_new_session=True)
                self.addCleanup(make.wait)
                # Without a display, the run starts one, its window manager and the app.
                wait_until(lambda: {"Xvfb", "openbox", APP_NAME[:15]} <=
                           {name for _pid, name in descendants(make.pid)},
                           what="the display, its window manager and the app")
                started = [pid for pid, _name in descendants(make.pid)]
                self.addCleanup(end_left_running, started)
                for _ in range(times):
                    os.killpg(make.pid, number)
                    time.sleep(0.05)
                make.wait(timeout=30)
                wait_until(lambda: not [pid for pid in started if os.path.exists(f"/proc/{pid}")
                                        and not zombie(pid)],
                           timeout=15, what="everything make run started to end")

    def test_ctrl_c_stops_everything_with_status_0(self):
        makefile = self.makefile()
        # make in a terminal of its own, as a user runs it, in the terminal's foreground.
        controller, terminal = pty.openpty()
        make = subprocess.Popen(["make", "--no-print-directory", "-f", makefile, "run"],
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


def end_left_running(pids):
    """Ends what a failed run left behind, so that it cannot hold the next test's ports."""
    for pid in pids:
        if not zombie(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


def zombie(pid):
    """Whether `pid` has ended but not yet been reaped by its parent."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


if __name__ == "__main__":
    unittest.main()
