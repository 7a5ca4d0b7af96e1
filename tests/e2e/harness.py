"""Runs the real app under a virtual display against local https fixture pages.

The app under test is built with the fixture server's address compiled in. Pages report what
they saw to the fixture server; tests wait on those reports, on the window system, or on the
process's exit, always with a hard timeout.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FIXTURES = Path(__file__).resolve().parent / "fixtures"
sys.path.insert(0, str(ROOT / "demo"))
sys.path.insert(0, str(ROOT / "tools"))

from process_memory import process_tree  # noqa: E402
from server import DemoServer  # noqa: E402
from session_bus import SessionBus  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402
from wayland_display import WaylandDisplay  # noqa: E402

APP = os.environ.get("MT_E2E_APP", "")
CERT = os.environ.get("MT_E2E_CERT", "")
KEY = os.environ.get("MT_E2E_KEY", "")
OWN_PORT = int(os.environ.get("MT_E2E_OWN_PORT", "47443"))
# Fixture pages find the foreign origin on the next port.
FOREIGN_PORT = OWN_PORT + 1

# What the engine's sandboxed web process itself writes (WebKitGTK 2.54.5) when the application
# ends while it still holds its own name on the session bus, its connection already gone: the
# engine's line, not the host's, and left out of what the tests read of standard error.
ENGINE_NAME_RELEASE = re.compile(
    r"^\(process:\d+\): GLib-GIO-WARNING \*\*: [\d:.]+: Error releasing name "
    r"[\w.]+\.Sandboxed\.WebProcess-[\w-]+: The connection is closed$")

# What the engine's web process writes where the desktop has no settings portal, as the tests'
# Wayland compositor has none: the engine's line, not the host's, and left out likewise.
ENGINE_WITHOUT_PORTAL = re.compile(
    r"^\(process:\d+\): Gdk-WARNING \*\*: [\d:.]+: Failed to read portal settings: .*$")

TITLE = "MARVEK TOLIN"
APP_NAME = "marvek-tolin-desktop-e2e"
# The accessibility bindings belong to the system's Python.
A11Y_PYTHON = "/usr/bin/python3"
TIMEOUT = 60
TOOL_TIMEOUT = 30


def wait_until(probe, timeout=TIMEOUT, what="the condition"):
    """Polls `probe` until it returns something true; returns that, or fails after `timeout`."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = probe()
        if last:
            return last
        time.sleep(0.05)
    raise AssertionError(f"timed out after {timeout} s waiting for {what} (last: {last!r})")


class AppTestCase(unittest.TestCase):
    """One virtual display and two fixture origins per test class; a fresh data folder per test.
    The display is an X server with a window manager unless the class says otherwise."""

    @classmethod
    def make_display(cls):
        return VirtualDisplay()

    @classmethod
    def setUpClass(cls):
        if not (APP and CERT and KEY):
            raise unittest.SkipTest("MT_E2E_APP, MT_E2E_CERT and MT_E2E_KEY are not set")
        cls.display = cls.make_display().start()
        cls.own = cls.foreign = cls.bus = None
        try:
            cls.bus = SessionBus().start()
            cls.own = DemoServer(OWN_PORT, FIXTURES, CERT, KEY).start()
            cls.foreign = DemoServer(FOREIGN_PORT, FIXTURES, CERT, KEY).start()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for service in (cls.foreign, cls.own, cls.bus, cls.display):
            if service is not None:
                service.stop()

    def setUp(self):
        self.data_home = tempfile.mkdtemp(prefix="mt-e2e-")
        # Pages send this back with every report, so that a late report of an earlier test, whose
        # engine processes may outlive it briefly, never answers this one.
        self.run_id = uuid.uuid4().hex
        self.processes = []
        self.serve_start_page("blank.html")

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        shutil.rmtree(self.data_home, ignore_errors=True)

    # The app's address is fixed at build time, so each test chooses what "/" serves. The run's
    # identity travels as a cookie, which every page of the host sees whatever its port.
    def serve_start_page(self, name):
        body = (FIXTURES / name).read_bytes()
        self.own.add_route("/", lambda _request: (200, {
            "Content-Type": "text/html; charset=utf-8",
            "Cache-Control": "no-store",
            "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax",
        }, body))

    def app_env(self, with_display=True):
        env = self.bus.env(self.display.env() if with_display else os.environ)
        if not with_display:
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        for name, folder in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                             ("XDG_CONFIG_HOME", "config")):
            env[name] = os.path.join(self.data_home, folder)
        return env

    def launch(self, with_display=True, env=None, cwd=None):
        """Starts the app in a process group of its own, with its output in files; `env` adds
        to its environment, and a name it gives None is left out of it."""
        number = len(self.processes)
        environment = dict(self.app_env(with_display), **(env or {}))
        environment = {name: value for name, value in environment.items() if value is not None}
        with open(os.path.join(self.data_home, f"stdout-{number}"), "w") as stdout, \
                open(os.path.join(self.data_home, f"stderr-{number}"), "w") as stderr:
            process = subprocess.Popen([APP], env=environment,
                                       stdout=stdout, stderr=stderr, start_new_session=True,
                                       cwd=cwd)
        process.stderr_path = stderr.name
        self.processes.append(process)
        return process

    def finish(self, process, timeout=TIMEOUT):
        """Waits for the process to end; returns its exit status and standard error, without
        the engine's own lines about its web process's name and a missing settings portal."""
        status = process.wait(timeout=timeout)
        with open(process.stderr_path) as stderr:
            lines = stderr.read().splitlines(keepends=True)
        kept = []
        for line in lines:
            if ENGINE_NAME_RELEASE.match(line.strip()) or ENGINE_WITHOUT_PORTAL.match(line.strip()):
                # GLib puts an empty line before the engine's warning.
                if kept and kept[-1] == "\n":
                    kept.pop()
                continue
            kept.append(line)
        return status, "".join(kept)

    def report(self, page, server=None, timeout=TIMEOUT):
        """The next report of `page` from this test's run."""
        return (server or self.own).wait_report(
            lambda body: body.get("page") == page and body.get("run") == self.run_id, timeout)

    # Window system probes, on whichever display the class runs on.
    def xdo(self, *args):
        return self.display.xdo(*args)

    def main_window(self):
        def find():
            ids = self.display.windows(TITLE)
            return ids[0] if ids else None
        return wait_until(find, what="the main window")

    def windows(self):
        """The main windows on screen."""
        return self.display.windows(TITLE)

    def title(self, window):
        return self.xdo("getwindowname", window).strip()

    def geometry(self, window):
        """The window's content area as the window system has it: x, y, width, height."""
        return self.display.geometry(window)

    def size(self, window):
        return self.geometry(window)[2:]

    def close_window(self, window):
        """Closes the window as its title bar's button does."""
        self.display.close(window)

    def wm_state(self, window):
        return self.xprop(window, "_NET_WM_STATE")

    def xprop(self, window, name):
        return subprocess.run(["xprop", "-id", window, name], env=self.display.env(),
                              capture_output=True, text=True, timeout=TOOL_TIMEOUT).stdout

    def wmctrl(self, *args):
        subprocess.run(["wmctrl", *args], env=self.display.env(), check=True,
                       timeout=TOOL_TIMEOUT)

    def accessible_tree(self):
        """The app's accessible tree: [role, name, [children], shortcut]; an empty one when the
        app is not on the accessibility bus (yet)."""
        out = subprocess.run([A11Y_PYTHON, str(Path(__file__).parent / "a11y_tree.py"), APP_NAME],
                             env=self.app_env(), capture_output=True, text=True,
                             timeout=TOOL_TIMEOUT)
        return json.loads(out.stdout) if out.returncode == 0 else ["", "", [], ""]

    # What the window shows, read off a screenshot.
    def window_image(self, window, name="window.png"):
        return self.display.window_image(window, os.path.join(self.data_home, name))

    def words(self, window):
        """The words on the window, read off a screenshot: [(word, x, y)]."""
        out = subprocess.run(["tesseract", self.window_image(window), "-", "tsv"],
                             capture_output=True, text=True).stdout
        found = []
        for line in out.splitlines()[1:]:
            fields = line.split("\t")
            if len(fields) == 12 and fields[11].strip():
                left, top, width, height = (int(value) for value in fields[6:10])
                found.append((fields[11].strip(), left + width // 2, top + height // 2))
        return found

    def text(self, window):
        return " ".join(word for word, _x, _y in self.words(window))

    def wait_text(self, window, *expected, timeout=60):
        """The window's text once it has every one of `expected`."""
        deadline = time.monotonic() + timeout
        text = ""
        while time.monotonic() < deadline:
            text = self.text(window)
            if all(part in text for part in expected):
                return text
            time.sleep(0.2)
        raise AssertionError(f"no {expected!r} on the window after {timeout} s; it read: {text!r}")

    def keys(self, window, *keys):
        self.display.keys(window, *keys)


class OnWayland:
    """Put before a test class: its tests run on a headless Wayland compositor, with no X server,
    its output `wayland_size` pixels at `wayland_scale`."""
    wayland_size = (1920, 1200)
    wayland_scale = 1
    wayland_floating = False

    @classmethod
    def make_display(cls):
        return WaylandDisplay(*cls.wayland_size, scale=cls.wayland_scale,
                              floating=cls.wayland_floating)


def same_tests(test_class, *names, display=OnWayland):
    """A class running the named tests of `test_class`, and none of its others, on `display`:
    the same tests on another display, not copies of them."""
    others = {name: None for name in dir(test_class)
              if name.startswith("test") and name not in names}
    missing = [name for name in names if not callable(getattr(test_class, name, None))]
    if missing:
        raise AttributeError(f"{test_class.__name__} has no {missing}")
    return type(f"{test_class.__name__}{display.__name__}", (display, test_class),
                dict(others, __module__=test_class.__module__))


def descendants(pid):
    """The ids of every process below `pid`, with their command names."""
    found = []
    for child in process_tree(pid)[1:]:
        try:
            with open(f"/proc/{child}/comm") as comm:
                found.append((child, comm.read().strip()))
        except OSError:
            continue
    return found
