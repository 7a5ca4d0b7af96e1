"""Runs the bundled demo web application and the app on it, until Ctrl-C or the app ends.

With no display (neither DISPLAY nor WAYLAND_DISPLAY), the app runs on a virtual one and a
screenshot of the screen is saved once the page has loaded.

Ctrl-C is the normal way to stop: it reaches this script alone, which ends the app, the demo
server and the virtual display in order and exits 0, so `make` reports no error.
"""

import argparse
import os
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "demo"))
sys.path.insert(0, str(ROOT / "tools"))

from server import DemoServer  # noqa: E402
from session_bus import SessionBus  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402


# How long the demo page's button takes the server down for.
OUTAGE_SECONDS = 20


class DemoSite:
    """The demo's server, which its own page can take down for a while (POST /demo/outage) to
    show what the app does when its server can't be reached."""

    def __init__(self, port, cert, key):
        self._arguments = (port, ROOT / "demo" / "site", cert, key)
        self._lock = threading.Lock()
        self._stopped = False
        self.server = self._serve()

    def _serve(self):
        server = DemoServer(*self._arguments).start()
        server.add_route("/demo/outage", self._outage_route)
        return server

    def _outage_route(self, _request):
        threading.Thread(target=self._outage, daemon=True).start()
        return 200, {"Content-Type": "text/plain; charset=utf-8"}, b"going down\n"

    def _outage(self):
        time.sleep(0.3)  # the answer goes out first
        with self._lock:
            if self._stopped:
                return
            self.server.stop()
        print(f"demo server: down for {OUTAGE_SECONDS} s, as its page asked", flush=True)
        time.sleep(OUTAGE_SECONDS)
        with self._lock:
            if self._stopped:
                return
            self.server = self._serve()
        print("demo server: back", flush=True)

    def stop(self):
        with self._lock:
            self._stopped = True
            self.server.stop()


def wait_until_loaded(server, app):
    """True once the page reports that it has painted; False if the app ends first."""
    while app.poll() is None:
        try:
            server.wait_report(lambda body: body.get("event") == "loaded", timeout=0.5)
            return True
        except TimeoutError:
            pass
    return False


def screenshot_once_painted(display, path, timeout=15):
    """The engine presents a frame a little after the page has drawn it; until then the window
    shows only its plain background below the title bar."""
    deadline = time.monotonic() + timeout
    while True:
        display.screenshot(path)
        if display.colours(path, top=40) > 2 or time.monotonic() > deadline:
            return
        time.sleep(0.1)


def take_terminal():
    """Makes this script's own process group the terminal's foreground one, so that Ctrl-C
    reaches it alone, not `make` above it (which would report an interrupt) nor the programs
    below it (which it stops itself, in order). Returns what gives the terminal back."""
    try:
        terminal = os.open("/dev/tty", os.O_RDWR)
    except OSError:
        return lambda: None
    try:
        previous = os.tcgetpgrp(terminal)
        if previous != os.getpgrp():
            raise OSError("not in the foreground")
        os.setpgid(0, 0)
        # Taking or giving back the terminal from a background group would otherwise stop us.
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(terminal, os.getpgrp())
    except OSError:
        os.close(terminal)
        return lambda: None

    def give_back():
        try:
            os.tcsetpgrp(terminal, previous)
        except OSError:
            pass
        os.close(terminal)
    return give_back


STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def on_stop_signal(_number, _frame):
    """The first stop signal ends the run. Every later one is ignored from here on, before
    anything else can happen: `make` passes a signal of its process group on, a user repeats
    Ctrl-C, and a second exception in the middle of the orderly end would cut it short and leave
    the app, the display and its window manager running."""
    for stop in STOP_SIGNALS:
        signal.signal(stop, signal.SIG_IGN)
    raise SystemExit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()

    # Ctrl-C, a plain kill and a hang-up end everything this script started, in order. A
    # Ctrl-C that the shell has us ignore (started in the background) stays ignored.
    for stop in STOP_SIGNALS:
        if signal.getsignal(stop) is not signal.SIG_IGN:
            signal.signal(stop, on_stop_signal)
    give_back_terminal = take_terminal()
    try:
        return run(args)
    finally:
        give_back_terminal()


def run(args):
    display = None
    bus = None
    app = None
    try:
        site = DemoSite(args.port, args.cert, args.key)
        server = site.server
    except OSError as error:
        print(f"cannot serve the demo on port {args.port}: {error.strerror or error}",
              file=sys.stderr)
        return 2
    # The same pages on the next port are another site, for the demo's link to one.
    other_site = None
    try:
        other_site = DemoServer(args.port + 1, ROOT / "demo" / "site", args.cert, args.key).start()
    except OSError as error:
        print(f"no second site on port {args.port + 1}: {error.strerror or error}", flush=True)
    try:
        print(f"demo web application: {server.url}", flush=True)
        env = dict(os.environ)
        # A Mac always has its own screen.
        headless = (sys.platform != "darwin" and not env.get("DISPLAY")
                    and not env.get("WAYLAND_DISPLAY"))
        if headless:
            display = VirtualDisplay().start()
            bus = SessionBus().start()
            env = bus.env(display.env())
            print(f"no display here: running on the virtual display {display.display}",
                  flush=True)
        app = subprocess.Popen([args.app], env=env, start_new_session=True)
        if headless and wait_until_loaded(server, app):
            screenshot_once_painted(display, args.screenshot)
            print(f"screenshot: {args.screenshot}", flush=True)
        print("running; press Ctrl-C to stop", flush=True)
        return app.wait()
    except (KeyboardInterrupt, SystemExit):
        return 0
    finally:
        # No stop signal may cut the orderly end short.
        for stop in STOP_SIGNALS:
            signal.signal(stop, signal.SIG_IGN)
        if app is not None and app.poll() is None:
            app.terminate()
            app.wait()
        if bus is not None:
            bus.stop()
        if display is not None:
            display.stop()
        site.stop()
        if other_site is not None:
            other_site.stop()


if __name__ == "__main__":
    sys.exit(main())
