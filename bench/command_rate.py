"""Refused commands per second from one page, on each transport, and the host's memory around
100,000 of them. `make bench` runs it with the other benchmarks; on its own:

    python3 bench/command_rate.py --app APP --port PORT --cert CERT.pem --key KEY.pem [--total N]

The app must be built with the address https://localhost:<port>/ and trust the certificate given;
the page is served there. The message channel is measured on a page whose content security
policy blocks the command scheme, so the bridge falls back to it as it would on such a site.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import urllib.parse
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "demo"))
sys.path.insert(0, str(ROOT / "tools"))

from process_memory import rss_kib  # noqa: E402
from server import DemoServer  # noqa: E402
from session_bus import SessionBus  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402

PAGE = (Path(__file__).resolve().parent / "pages" / "commands.html").read_bytes()
TRANSPORTS = ("scheme", "message channel")


def measure(app, server, env, transport, total=100_000):
    """Runs `app` on the command page with `total` commands on `transport`. Returns the page's
    rates (sequentialRate, inFlightRate: medians over ten blocks of a sample) and the host's
    RSS in KiB before and after the commands (before, after)."""
    # The app opens "/", fixed at build time; the counts travel in the query of a redirect.
    sample = min(10_000, max(1_000, total // 10))
    if total < 2 * sample + 1_000:
        raise ValueError(f"at least {2 * sample + 1_000} commands are needed, not {total}")
    query = urllib.parse.urlencode({"total": total, "sample": sample})
    headers = {"Content-Type": "text/html; charset=utf-8"}
    if transport == "message channel":
        headers["Content-Security-Policy"] = "connect-src 'self'"

    def page(request):
        if urllib.parse.urlsplit(request.path).query != query:
            return 302, {"Location": f"/?{query}"}, b""
        return 200, headers, PAGE

    server.add_route("/", page)
    go = server.hold("/go")
    with tempfile.TemporaryDirectory() as data:
        env = dict(env, XDG_DATA_HOME=data, XDG_CACHE_HOME=data)
        process = subprocess.Popen([app], env=env, stderr=subprocess.DEVNULL)
        try:
            ready = server.wait_report(lambda body: body.get("event") in ("ready", "failed"), 60)
            if ready["event"] == "failed":
                raise RuntimeError(ready["error"])
            before = rss_kib(process.pid)
            go.set()
            done = server.wait_report(lambda body: body.get("event") in ("done", "failed"), 1800)
            if done["event"] == "failed":
                raise RuntimeError(done["error"])
            after = rss_kib(process.pid)
        finally:
            process.terminate()
            process.wait(30)
    return dict(done, before=before, after=after)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--total", type=int, default=100_000)
    args = parser.parse_args()

    display = VirtualDisplay().start() if not os.environ.get("DISPLAY") else None
    bus = SessionBus().start()
    server = DemoServer(args.port, ROOT / "bench" / "pages", args.cert, args.key).start()
    try:
        env = bus.env(display.env() if display else os.environ)
        print(f"{'transport':<16} {'sequential/s':>13} {'100 in flight/s':>16} "
              f"{'host RSS before':>16} {f'after {args.total:,}':>14} {'growth':>9}")
        for transport in TRANSPORTS:
            done = measure(args.app, server, env, transport, args.total)
            before, after = done["before"], done["after"]
            print(f"{transport:<16} {done['sequentialRate']:>13,.0f} "
                  f"{done['inFlightRate']:>16,.0f} "
                  f"{before / 1024:>13.1f} MB {after / 1024:>11.1f} MB "
                  f"{(after - before) / 1024:>6.1f} MB")
    finally:
        server.stop()
        bus.stop()
        if display:
            display.stop()


if __name__ == "__main__":
    main()
