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

# The system's own session configuration, and a rule above every other that no one may own the
# name.
DENYING_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="mandatory">
    <deny own="{name}"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """`denied_name`: a name the bus refuses to let anyone own."""

    def __init__(self, denied_name=None):
        self.denied_name = denied_name
        self.address = None
        self._daemon = None
        self._runtime = None

    def start(self):
        if shutil.which("dbus-daemon") is None:
            raise RuntimeError("dbus-daemon is not installed")
        self._runtime = tempfile.mkdtemp(prefix="mt-bus-")
        config = ["--session"]
        if self.denied_name is not None:
            path = os.path.join(self._runtime, "session.conf")
            with open(path, "w") as file:
                file.write(DENYING_CONFIG.format(name=self.denied_name))
            config = [f"--config-file={path}"]
        self._daemon = subprocess.Popen(
            ["dbus-daemon", *config, "--nofork", "--print-address"],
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
