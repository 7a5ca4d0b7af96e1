"""Refused commands per second from one page, on each transport, and the host's memory around
100,000 of them.

The app must be built with the address https://localhost:<port>/ and trust the certificate given;
the page is served there. The message channel is measured on a page whose content security
policy blocks the command scheme, so the bridge falls back to it as it would on such a site.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "demo"))
sys.path.insert(0, str(ROOT / "tools"))

from process_memory import rss_kib  # noqa: E402
from server import DemoServer  # noqa: E402
from session_bus import SessionBus  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402

PAGE = (Path(__file__).resolve().parent / "pages" / "commands.html").read_bytes()



def measure(args, server, env, transport):
    headers = {"Content-Type": "text/html; charset=utf-8"}
    if transport == "message channel":
        headers["Content-Security-Policy"] = "connect-src 'self'"
    server.add_route("/", lambda _request: (200, headers, PAGE))
    go = server.hold("/go")
    with tempfile.TemporaryDirectory() as data:
        env = dict(env, XDG_DATA_HOME=data, XDG_CACHE_HOME=data)
        app = subprocess.Popen([args.app], env=env, stderr=subprocess.DEVNULL)
        try:
            ready = server.wait_report(lambda body: body.get("event") in ("ready", "failed"), 60)
            if ready["event"] == "failed":
                raise RuntimeError(ready["error"])
            before = rss_kib(app.pid)
            go.set()
            done = server.wait_report(lambda body: body.get("event") in ("done", "failed"), 600)
            if done["event"] == "failed":
                raise RuntimeError(done["error"])
            after = rss_kib(app.pid)
        finally:
            app.terminate()
            app.wait(30)
    return done, before, after


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()

    display = VirtualDisplay().start() if not os.environ.get("DISPLAY") else None
    bus = SessionBus().start()
    server = DemoServer(args.port, ROOT / "bench" / "pages", args.cert, args.key).start()
    try:
        env = bus.env(display.env() if display else os.environ)
        print(f"{'transport':<16} {'sequential/s':>13} {'100 in flight/s':>16} "
              f"{'host RSS before':>16} {'after 100,000':>14} {'growth':>9}")
        for transport in ("scheme", "message channel"):
            done, before, after = measure(args, server, env, transport)
            print(f"{transport:<16} {done['sequentialRate']:>13,.0f} {done['inFlightRate']:>16,.0f} "
                  f"{before / 1024:>13.1f} MB {after / 1024:>11.1f} MB "
                  f"{(after - before) / 1024:>6.1f} MB")
    finally:
        server.stop()
        bus.stop()
        if display:
            display.stop()


if __name__ == "__main__":
    main()
