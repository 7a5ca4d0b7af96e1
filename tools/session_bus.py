"""A private D-Bus session bus, for running the app where no desktop session is.

The toolkit and the engine reach the accessibility bus through it; without one, the engine's web
process reports that it cannot connect.
"""

import shutil
import subprocess


class SessionBus:
    def __init__(self):
        self.address = None
        self._daemon = None

    def start(self):
        if shutil.which("dbus-daemon") is None:
            raise RuntimeError("dbus-daemon is not installed")
        self._daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            # Stopped by whoever started it, after the programs that use it.
            start_new_session=True)
        self.address = self._daemon.stdout.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("dbus-daemon did not start")
        return self

    def env(self, base):
        return dict(base, DBUS_SESSION_BUS_ADDRESS=self.address)

    def stop(self):
        if self._daemon is not None and self._daemon.poll() is None:
            self._daemon.terminate()
            self._daemon.wait()
        if self._daemon is not None:
            self._daemon.stdout.close()
        self._daemon = None
