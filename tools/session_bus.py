"""A private D-Bus session bus, for running the app where no desktop session is.

The toolkit and the engine reach the accessibility bus through it; without one, the engine's web
process reports that it cannot connect. Each bus has a runtime folder of its own: the
accessibility bus that it starts puts its socket there, and a socket in the shared default folder
would be taken over, and removed, by the bus of any other run on the machine.
"""

import os
import shutil
import subprocess
import tempfile


class SessionBus:
    def __init__(self):
        self.address = None
        self._daemon = None
        self._runtime = None

    def start(self):
        if shutil.which("dbus-daemon") is None:
            raise RuntimeError("dbus-daemon is not installed")
        self._runtime = tempfile.mkdtemp(prefix="mt-bus-")
        self._daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            env=dict(os.environ, XDG_RUNTIME_DIR=self._runtime),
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
        if self._runtime is not None:
            shutil.rmtree(self._runtime, ignore_errors=True)
        self._runtime = None
