"""A virtual X display with a small window manager, for running the app where no screen is."""

import os
import shutil
import subprocess
import time

TOOL_TIMEOUT = 30


class VirtualDisplay:
    """Xvfb on a free display number, with openbox managing its windows. Both run in sessions of
    their own: a Ctrl-C in the terminal must not take the display away before the app has
    ended; whoever started them stops them."""

    def __init__(self, width=1920, height=1200, depth=24):
        self.width = width
        self.height = height
        self.size = f"{width}x{height}x{depth}"
        self.display = None
        self._xvfb = None
        self._wm = None

    def start(self, timeout=20):
        for tool in ("Xvfb", "openbox", "xprop"):
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is not installed")
        read_end, write_end = os.pipe()
        # Xvfb picks a free display number and writes it to the pipe once it accepts clients.
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        self._wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + timeout
        while not self._wm_ready():
            if time.monotonic() > deadline or self._wm.poll() is not None:
                self.stop()
                raise RuntimeError("the window manager did not start")
            time.sleep(0.05)
        return self

    def _wm_ready(self):
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                               capture_output=True, text=True)
        return "window id" in probe.stdout

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        return env

    def stop(self):
        for process in (self._wm, self._xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._wm = self._xvfb = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    # The windows, as the window manager has them; a window is its X id.
    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True,
                              text=True, timeout=TOOL_TIMEOUT).stdout

    def windows(self, title):
        """The ids of the shown windows titled `title`."""
        return self.xdo("search", "--onlyvisible", "--name", f"^{title}$").split()

    def active_window(self):
        return self.xdo("getactivewindow").strip()

    def geometry(self, window):
        """The window's content area: x, y, width, height."""
        fields = dict(line.split("=", 1) for line in
                      self.xdo("getwindowgeometry", "--shell", window).split())
        return tuple(int(fields[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))

    def close(self, window):
        subprocess.run(["wmctrl", "-i", "-c", window], env=self.env(), check=True,
                       timeout=TOOL_TIMEOUT)

    def hide(self, window):
        self.xdo("windowminimize", "--sync", window)

    def is_hidden(self, window):
        state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], env=self.env(),
                               capture_output=True, text=True, timeout=TOOL_TIMEOUT).stdout
        return "_NET_WM_STATE_HIDDEN" in state

    def keys(self, window, *keys):
        # Real input through the XTEST extension: GTK ignores events sent to a window directly.
        self.xdo("windowactivate", "--sync", window)
        self.xdo("key", "--clearmodifiers", *keys)

    def launcher_env(self):
        """What a launcher adds to a program's environment: nothing, for this window manager
        brings a window forward whoever asks."""
        return {}

    def window_image(self, window, path):
        subprocess.run(["import", "-window", window, str(path)], env=self.env(), check=True,
                       capture_output=True)
        return path

    def colours(self, path, top=0):
        """How many distinct colours a saved screenshot has below `top`."""
        out = subprocess.run(["convert", str(path), "-crop", f"+0+{top}", "+repage", "-format",
                              "%k", "info:"], check=True, capture_output=True, text=True).stdout
        return int(out.strip())

    def region_colours(self, x, y, width, height):
        """The set of (red, green, blue) colours in a rectangle of the screen."""
        png = subprocess.run(["import", "-window", "root", "png:-"], env=self.env(), check=True,
                             capture_output=True).stdout
        out = subprocess.run(["convert", "png:-", "-crop", f"{width}x{height}+{x}+{y}",
                              "-unique-colors", "txt:-"], input=png, check=True,
                             capture_output=True).stdout.decode()
        found = set()
        for line in out.splitlines()[1:]:
            hex_colour = line.split("#")[1][:6]
            found.add(tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4)))
        return found

    def pixel(self, x, y):
        """The (red, green, blue) of one screen pixel."""
        # Cropping in `import` itself reads colours differently; crop the saved PNG instead.
        png = subprocess.run(["import", "-window", "root", "png:-"], env=self.env(), check=True,
                             capture_output=True).stdout
        out = subprocess.run(["convert", "png:-", "-crop", f"1x1+{x}+{y}", "txt:-"], input=png,
                             check=True, capture_output=True).stdout.decode()
        # txt: lines look like "0,0: (4,6,10)  #04060A  srgb(4,6,10)"
        hex_colour = out.splitlines()[-1].split("#")[1][:6]
        return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))
