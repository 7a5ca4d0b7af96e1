"""A headless Wayland compositor with no X server, for running the app as a native Wayland client
where no screen is.

The compositor is sway on wlroots' headless backend with its software renderer: its IPC lists the
windows with their application ids, titles, sizes and focus, and closes, hides and focuses them;
`wtype` types through its virtual keyboard and `grim` takes screenshots at the output's scale.
sway refuses to run as root, so under root it runs as an unprivileged user, whose runtime folder
its clients share.
"""

import glob
import json
import os
import pwd
import shutil
import socket
import struct
import subprocess
import tempfile
import time

# Who runs the compositor when the tests run as root.
UNPRIVILEGED = "nobody"
TOOL_TIMEOUT = 30
# Where a window goes to be out of sight.
HIDDEN_WORKSPACE = "hidden"
# wtype's names for the modifiers that xdotool-style key combinations use.
MODIFIERS = {"ctrl": "ctrl", "shift": "shift", "alt": "alt", "super": "logo"}


class WaylandDisplay:
    """sway with one headless output of `width` x `height` pixels at `scale`: the output's size in
    points is the pixels divided by the scale. Windows are tiled, as a maximised window fills the
    output, unless `floating`: then each keeps the size it asks for."""

    def __init__(self, width=1920, height=1200, scale=1, floating=False):
        self.pixel_width = width
        self.pixel_height = height
        self.scale = scale
        self.width = width // scale
        self.height = height // scale
        self.floating = floating
        self.runtime = None
        self.socket = None
        self._ipc = None
        self._sway = None

    def start(self, timeout=20):
        for tool in ("sway", "swaymsg", "wtype", "grim"):
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is not installed")
        self.runtime = tempfile.mkdtemp(prefix="mt-wayland-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as lines:
            lines.write("xwayland disable\n"
                        f"output * resolution {self.pixel_width}x{self.pixel_height} "
                        f"scale {self.scale} position 0 0\n"
                        "default_border none\n"
                        "default_floating_border none\n"
                        "focus_on_window_activation focus\n")
            if self.floating:
                lines.write("for_window [app_id=\".*\"] floating enable\n")
        user = {}
        if os.geteuid() == 0:
            account = pwd.getpwnam(UNPRIVILEGED)
            os.chown(self.runtime, account.pw_uid, account.pw_gid)
            user = {"user": account.pw_uid, "group": account.pw_gid, "extra_groups": []}
        os.chmod(self.runtime, 0o700)
        os.chmod(config, 0o644)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime,
               "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_HEADLESS_OUTPUTS": "1"}
        self._sway = subprocess.Popen(["sway", "--config", config], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      start_new_session=True, **user)
        deadline = time.monotonic() + timeout
        while not self._ready():
            if time.monotonic() > deadline or self._sway.poll() is not None:
                self.stop()
                raise RuntimeError("the Wayland compositor did not start")
            time.sleep(0.05)
        return self

    def _ready(self):
        sockets = [path for path in glob.glob(os.path.join(self.runtime, "wayland-*"))
                   if not path.endswith(".lock")]
        ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        if not (sockets and ipc):
            return False
        self.socket, self._ipc = sockets[0], ipc[0]
        probe = subprocess.run(["swaymsg", "-s", self._ipc, "-t", "get_outputs"],
                               capture_output=True, text=True, timeout=TOOL_TIMEOUT)
        return probe.returncode == 0 and json.loads(probe.stdout or "[]") != []

    def env(self, base=None):
        """A client's environment as a Wayland session gives it: the compositor's runtime folder
        and the name of its socket there, and no X display."""
        env = dict(os.environ if base is None else base)
        env.pop("DISPLAY", None)
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["WAYLAND_DISPLAY"] = os.path.basename(self.socket)
        return env

    def stop(self):
        if self._sway is not None and self._sway.poll() is None:
            self._sway.terminate()
            try:
                self._sway.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._sway.kill()
                self._sway.wait()
        self._sway = None
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)
            self.runtime = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # The compositor's view of the windows.
    def sway(self, *args, check=True):
        out = subprocess.run(["swaymsg", "-s", self._ipc, *args], capture_output=True, text=True,
                             timeout=TOOL_TIMEOUT)
        if check and out.returncode != 0:
            raise RuntimeError(f"swaymsg {' '.join(args)}: {out.stdout}{out.stderr}")
        return json.loads(out.stdout) if out.stdout.strip() else None

    def views(self):
        """Every window the compositor manages, shown or not: its tree nodes, with the name of
        the workspace each is on ("__i3_scratch" when hidden)."""
        found = []

        def walk(node, workspace):
            if node.get("type") == "workspace":
                workspace = node["name"]
            if node.get("app_id") is not None or node.get("shell") is not None:
                found.append(dict(node, workspace=workspace))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child, workspace)
        walk(self.sway("-t", "get_tree"), None)
        return found

    def view(self, window):
        return next((node for node in self.views() if str(node["id"]) == str(window)), None)

    def windows(self, title):
        """The ids of the shown windows titled `title`."""
        return [str(node["id"]) for node in self.views()
                if node["name"] == title and node["visible"]]

    def active_window(self):
        return next((str(node["id"]) for node in self.views() if node["focused"]), "")

    def geometry(self, window):
        """The window's content area in points: x, y, width, height."""
        rect = self.view(window)["rect"]
        return rect["x"], rect["y"], rect["width"], rect["height"]

    def command(self, window, command):
        self.sway(f"[con_id={window}] {command}")

    def close(self, window):
        self.command(window, "kill")

    def hide(self, window):
        """Out of sight, as minimising does elsewhere: sway has no minimised windows, so the
        window goes to a workspace of its own, which is not the one shown."""
        self.command(window, f"move container to workspace {HIDDEN_WORKSPACE}")

    def is_hidden(self, window):
        return not self.view(window)["visible"]

    def keys(self, window, *keys):
        """Types each xdotool-style combination ("ctrl+w", "Tab") into `window` through the
        compositor's virtual keyboard."""
        self.command(window, "focus")
        for combination in keys:
            *held, key = combination.split("+")
            # A moment before the key: wtype's keyboard is new at each call, and a key it sends
            # at once can reach the window before its keymap and be lost.
            args = ["-s", "100"]
            for name in held:
                args += ["-M", MODIFIERS[name.lower()]]
            args += ["-k", key]
            for name in reversed(held):
                args += ["-m", MODIFIERS[name.lower()]]
            subprocess.run(["wtype", *args], env=self.env(), check=True, timeout=TOOL_TIMEOUT)

    def screenshot(self, path):
        """The whole output at its pixels: its size in points times its scale."""
        subprocess.run(["grim", str(path)], env=self.env(), check=True, timeout=TOOL_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def window_image(self, window, path):
        x, y, width, height = self.geometry(window)
        subprocess.run(["grim", "-g", f"{x},{y} {width}x{height}", str(path)], env=self.env(),
                       check=True, timeout=TOOL_TIMEOUT, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return path

    def launcher_env(self, timeout=TOOL_TIMEOUT):
        """What a launcher adds to a program's environment: an activation token, with which the
        program may bring its window forward. The compositor's own launcher gives one to what it
        starts (sway 1.8 on), and only such a token, tied to the seat in use, brings a window
        forward there; older ones give none, and honour any token a client asks for."""
        seen = os.path.join(self.runtime, "launched-environment")
        self.sway("exec", f"env > {seen}.part && mv {seen}.part {seen}")
        deadline = time.monotonic() + timeout
        while not os.path.exists(seen):
            if time.monotonic() > deadline:
                raise RuntimeError("the compositor's launcher started nothing")
            time.sleep(0.05)
        with open(seen) as lines:
            given = dict(line.rstrip("\n").split("=", 1) for line in lines if "=" in line)
        os.remove(seen)
        token = given.get("XDG_ACTIVATION_TOKEN") or activation_token(self.socket)
        return {"XDG_ACTIVATION_TOKEN": token}


def activation_token(path):
    """Asks the compositor at `path` for an xdg-activation token, speaking the Wayland wire
    protocol itself: a launcher needs no more of it than this."""
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.settimeout(TOOL_TIMEOUT)
    connection.connect(path)
    received = b""

    def send(target, opcode, payload=b""):
        connection.sendall(struct.pack("=II", target, (8 + len(payload)) << 16 | opcode) + payload)

    def text(value):
        data = value.encode() + b"\0"
        return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)

    def read_text(payload, at):
        length = struct.unpack_from("=I", payload, at)[0]
        return payload[at + 4:at + 4 + length - 1].decode(), at + 4 + length + (-length % 4)

    def events():
        nonlocal received
        while True:
            while len(received) >= 8:
                target, word = struct.unpack_from("=II", received)
                size = word >> 16
                if len(received) < size:
                    break
                payload, received = received[8:size], received[size:]
                if target == 1 and word & 0xFFFF == 0:
                    raise RuntimeError(f"the compositor refused a request: {payload!r}")
                yield target, word & 0xFFFF, payload
            chunk = connection.recv(65536)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            received += chunk

    # wl_display is object 1: its registry becomes 2, a sync's callback 3.
    send(1, 1, struct.pack("=I", 2))
    send(1, 0, struct.pack("=I", 3))
    activation = None
    for target, opcode, payload in events():
        if target == 2 and opcode == 0:
            name = struct.unpack_from("=I", payload)[0]
            interface, at = read_text(payload, 4)
            if interface == "xdg_activation_v1":
                activation = (name, struct.unpack_from("=I", payload, at)[0])
        elif target == 3 and opcode == 0:
            break
    if activation is None:
        raise RuntimeError("the compositor offers no xdg_activation_v1")
    # Bound as object 4; its token is 5, committed with nothing more about who asks.
    send(2, 0, struct.pack("=I", activation[0]) + text("xdg_activation_v1") +
         struct.pack("=II", 1, 4))
    send(4, 1, struct.pack("=I", 5))
    send(5, 3)
    for target, opcode, payload in events():
        if target == 5 and opcode == 0:
            token = read_text(payload, 0)[0]
            connection.close()
            return token
    return None
