#!/usr/bin/env python3
"""Local https server for the Marvek Tolin demo web application.

Command line (serves demo/site/ by default, loopback only):

    python3 demo/server.py --port 8443 --cert CERT.pem --key KEY.pem [--root DIR] [--verbose]

It prints ``serving https://localhost:<port>/`` once listening and runs until
SIGINT or SIGTERM.  Exit status 2 means the port was taken or the certificate,
key or root could not be used.

As a library for tests:

    srv = DemoServer(0, root, "cert.pem", "key.pem")   # port 0 picks a free port
    srv.start()
    ...                          # point the desktop host at srv.url
    body = srv.wait_report(lambda b: b.get("kind") == "ready", timeout=30)
    gate = srv.hold("/slow.html")          # GET /slow.html now waits ...
    srv.wait_request("/slow.html", 10)     # ... the request has reached us
    gate.set()                             # ... and is answered
    srv.add_route("/dyn", lambda h: (200, {"Content-Type": "text/plain"}, b"hi"))
    srv.stop()

Pages report back with ``POST /__report`` and a JSON object body; each report
lands on ``srv.reports`` as ``{"path", "origin", "body"}``.
"""

import argparse
import errno
import http.server
import ipaddress
import json
import mimetypes
import os
import queue
import signal
import socket
import ssl
import sys
import threading
import time
import traceback
import urllib.parse

__all__ = ["DemoServer", "main"]

REPORT_PATH = "/__report"
HOLD_LIMIT = 60.0          # a forgotten hold must not wedge a test run forever
MAX_REPORT_BYTES = 1 << 20

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".htm": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}

# Errors a client causes by going away or speaking something other than TLS;
# they are routine during tests and not worth a traceback.
_CLIENT_ERRORS = (ConnectionError, ssl.SSLError, TimeoutError)


def _content_type(path):
    ext = os.path.splitext(path)[1].lower()
    if ext in CONTENT_TYPES:
        return CONTENT_TYPES[ext]
    guessed, _ = mimetypes.guess_type(path)
    return guessed or "application/octet-stream"


def _short(value, limit=200):
    text = repr(value)
    return text if len(text) <= limit else text[: limit - 3] + "..."


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "MarvekTolinDemo/1"
    sys_version = ""
    protocol_version = "HTTP/1.1"
    timeout = 120  # drops idle keep-alive connections and stalled handshakes

    def version_string(self):
        return self.server_version

    @property
    def demo(self):
        return self.server.demo

    # -- plumbing ---------------------------------------------------------

    def log_message(self, format, *args):  # noqa: A002 (base class name)
        if self.demo.verbose:
            super().log_message(format, *args)

    def parse_request(self):
        ok = super().parse_request()
        if ok:
            self.demo._note_arrival(self._url_path())
        return ok

    def _url_path(self):
        return urllib.parse.urlsplit(self.path).path

    def _respond(self, status, headers=None, body=b"", head=False):
        if isinstance(body, str):
            body = body.encode("utf-8")
        given = {k.lower(): (k, v) for k, v in (headers or {}).items()}
        given.pop("content-length", None)  # always ours, so it can't lie
        given.setdefault("cache-control", ("Cache-Control", "no-store"))
        if status not in (204, 304):
            given.setdefault("content-type",
                             ("Content-Type", "text/html; charset=utf-8"))
            given["content-length"] = ("Content-Length", str(len(body)))
        if self.demo._stopping.is_set():
            self.close_connection = True
            given["connection"] = ("Connection", "close")
        self.send_response(status)
        for name, value in given.values():
            self.send_header(name, str(value))
        self.end_headers()
        if not head and status not in (204, 304) and body:
            self.wfile.write(body)

    def _plain(self, status, message, headers=None, head=False):
        hdrs = {"Content-Type": "text/plain; charset=utf-8"}
        hdrs.update(headers or {})
        self._respond(status, hdrs, message + "\n", head=head)

    def _run_route(self, route, head=False):
        try:
            status, headers, body = route(self)
        except Exception:
            # A broken test route is a real fault: show it, answer 500.
            traceback.print_exc()
            self._plain(500, "route handler failed", head=head)
            return
        self._respond(status, headers, body, head=head)

    # -- methods ----------------------------------------------------------

    def do_GET(self):
        self._get(head=False)

    def do_HEAD(self):
        self._get(head=True)

    def _get(self, head):
        path = self._url_path()
        if not head and not self.demo._wait_hold(path):
            self.close_connection = True  # server stopped while holding
            return
        route = self.demo._route(path)
        if route is not None:
            self._run_route(route, head=head)
            return
        self._static(path, head)

    def _static(self, path, head):
        target = self.demo._resolve(path)
        if target is None:
            self._plain(404, "not found", head=head)
            return
        if os.path.isdir(target):
            # Relative links in a directory index need the trailing slash.
            self._respond(301, {"Location": path + "/"}, b"", head=head)
            return
        try:
            with open(target, "rb") as f:
                data = f.read()
        except OSError:
            self._plain(404, "not found", head=head)
            return
        self._respond(200, {"Content-Type": _content_type(target)}, data,
                      head=head)

    def do_POST(self):
        path = self._url_path()
        if path == REPORT_PATH:
            self._report()
            return
        route = self.demo._route(path)
        if route is not None:
            self._run_route(route)
            return
        self._plain(405, "method not allowed", {"Allow": "GET, HEAD"})

    def do_OPTIONS(self):
        path = self._url_path()
        if path == REPORT_PATH:
            self._respond(204, {
                "Access-Control-Allow-Origin": "*",
                "Access-Control-Allow-Headers": "*",
                "Access-Control-Allow-Methods": "POST",
                "Access-Control-Max-Age": "600",
            })
            return
        self._plain(405, "method not allowed", {"Allow": "GET, HEAD"})

    def _report(self):
        cors = {"Access-Control-Allow-Origin": "*"}
        raw_length = self.headers.get("Content-Length")
        if raw_length is None:
            self.close_connection = True  # unknown body left on the wire
            self._plain(411, "Content-Length required", cors)
            return
        try:
            length = int(raw_length)
            if length < 0:
                raise ValueError
        except ValueError:
            self.close_connection = True
            self._plain(400, "bad Content-Length", cors)
            return
        if length > MAX_REPORT_BYTES:
            self.close_connection = True
            self._plain(413, "report too large", cors)
            return
        raw = self.rfile.read(length)
        try:
            body = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            self._plain(400, "body is not valid JSON", cors)
            return
        if not isinstance(body, dict):
            self._plain(400, "body must be a JSON object", cors)
            return
        referer = self.headers.get("Referer")
        self.demo.reports.put({
            "path": urllib.parse.urlsplit(referer).path if referer else None,
            "origin": self.headers.get("Origin"),
            "body": body,
        })
        self._respond(204, cors)


class _HTTPServer(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, address, demo):
        self.demo = demo
        self._conns = set()
        self._conns_lock = threading.Lock()
        super().__init__(address, _Handler)

    def server_bind(self):
        # Skip HTTPServer's getfqdn(): a reverse DNS lookup can take seconds.
        http.server.socketserver.TCPServer.server_bind(self)
        self.server_name = "localhost"
        self.server_port = self.server_address[1]

    def process_request(self, request, client_address):
        with self._conns_lock:
            self._conns.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self._conns_lock:
            self._conns.discard(request)
        super().shutdown_request(request)

    def drop_connections(self):
        # Keep-alive connections would otherwise go on being served after
        # stop(), e.g. by a stale server that a test believes is gone.
        with self._conns_lock:
            conns = list(self._conns)
        for conn in conns:
            try:
                # Plain socket shutdown: SSLSocket.shutdown() would tear down
                # TLS state under the feet of the thread using it.
                socket.socket.shutdown(conn, socket.SHUT_RDWR)
            except OSError:
                pass

    def handle_error(self, request, client_address):
        exc = sys.exc_info()[1]
        if isinstance(exc, _CLIENT_ERRORS) or self.demo._stopping.is_set():
            return
        super().handle_error(request, client_address)


class DemoServer:
    """Threaded https server for the demo site, with test hooks."""

    def __init__(self, port, root, certfile, keyfile, host="127.0.0.1",
                 verbose=False):
        try:
            if not ipaddress.ip_address(host).is_loopback or ":" in host:
                raise ValueError
        except ValueError:
            raise ValueError(f"host must be an IPv4 loopback address, not {host!r}") from None
        self.host = host
        self._port = int(port)
        self.root = os.path.realpath(root)
        if not os.path.isdir(self.root):
            raise FileNotFoundError(f"root is not a directory: {root}")
        self.verbose = verbose
        self.reports = queue.Queue()

        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.minimum_version = ssl.TLSVersion.TLSv1_2
        self._context.load_cert_chain(certfile, keyfile)

        self._lock = threading.Lock()
        self._routes = {}
        self._holds = {}
        self._arrived = threading.Condition()
        self._arrivals = []
        self._stopping = threading.Event()
        self._httpd = None
        self._thread = None

    # -- lifecycle --------------------------------------------------------

    @property
    def port(self):
        return self._port

    @property
    def url(self):
        return f"https://localhost:{self._port}/"

    def start(self):
        if self._httpd is not None:
            raise RuntimeError("DemoServer already started")
        httpd = _HTTPServer((self.host, self._port), self)
        # Handshake lazily, in the per-connection thread, so one slow or
        # broken client cannot stall the accept loop.
        httpd.socket = self._context.wrap_socket(
            httpd.socket, server_side=True, do_handshake_on_connect=False)
        self._httpd = httpd
        self._port = httpd.server_address[1]
        self._thread = threading.Thread(
            target=httpd.serve_forever, kwargs={"poll_interval": 0.1},
            name=f"DemoServer:{self._port}", daemon=True)
        self._thread.start()
        return self

    def stop(self):
        httpd = self._httpd
        if httpd is None or self._stopping.is_set():
            return
        self._stopping.set()
        httpd.shutdown()
        httpd.server_close()
        httpd.drop_connections()
        self._thread.join(timeout=5)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- test hooks -------------------------------------------------------

    def add_route(self, path, handler):
        """handler(request_handler) -> (status, headers_dict, body_bytes).

        Answers GET, HEAD and POST for the exact URL path (query ignored),
        ahead of any static file.
        """
        with self._lock:
            self._routes[path] = handler

    def hold(self, path):
        """Make GETs for `path` wait until the returned event is set."""
        event = threading.Event()
        with self._lock:
            self._holds[path] = event
        return event

    def wait_request(self, path, timeout=30):
        """Block until some request for `path` has arrived since start."""
        with self._arrived:
            if self._arrived.wait_for(lambda: path in self._arrivals, timeout):
                return
            seen = self._arrivals[-20:]
        raise TimeoutError(
            f"no request for {path!r} within {timeout} s; "
            f"last requests seen: {seen!r}")

    def forget_requests(self):
        """Forget the requests seen so far, so that wait_request waits for a new one."""
        with self._arrived:
            self._arrivals.clear()

    def wait_report(self, predicate=lambda body: True, timeout=30):
        """Return the first report body matching `predicate`.

        Non-matching reports are consumed and dropped; a predicate that
        raises counts as not matching (e.g. a missing key).
        """
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            remaining = max(0.0, deadline - time.monotonic())
            try:
                report = self.reports.get(timeout=remaining)
            except queue.Empty:
                break
            try:
                matched = predicate(report["body"])
            except Exception as exc:
                matched = False
                report = dict(report, predicate_error=repr(exc))
            if matched:
                return report["body"]
            seen.append(report)
        if not seen:
            raise TimeoutError(f"no report arrived within {timeout} s")
        listing = "\n  ".join(_short(r) for r in seen[-20:])
        raise TimeoutError(
            f"no matching report within {timeout} s; "
            f"{len(seen)} non-matching report(s) seen:\n  {listing}")

    # -- used by the handler ----------------------------------------------

    def _route(self, path):
        with self._lock:
            return self._routes.get(path)

    def _note_arrival(self, path):
        with self._arrived:
            self._arrivals.append(path)
            self._arrived.notify_all()

    def _wait_hold(self, path):
        """False if the server stopped while the request was held."""
        with self._lock:
            event = self._holds.get(path)
        if event is None:
            return True
        deadline = time.monotonic() + HOLD_LIMIT
        while not event.is_set():
            if self._stopping.is_set():
                return False
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            event.wait(min(0.1, remaining))
        return True

    def _resolve(self, url_path):
        """Absolute file path inside root for `url_path`, or None."""
        rel = urllib.parse.unquote(url_path)
        if not rel.startswith("/") or "\x00" in rel:
            return None
        target = os.path.realpath(os.path.join(self.root, rel.lstrip("/")))
        if not self._inside(target):
            return None
        if os.path.isdir(target):
            if not url_path.endswith("/"):
                return target  # caller redirects to the slash form
            target = os.path.realpath(os.path.join(target, "index.html"))
            if not self._inside(target):
                return None
        return target if os.path.exists(target) else None

    def _inside(self, target):
        return target == self.root or target.startswith(self.root + os.sep)


class _Stop(Exception):
    pass


def _on_signal(signum, frame):
    # Ignore repeats so a second Ctrl-C cannot interrupt the shutdown.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    raise _Stop


def _port(text):
    value = int(text)
    if not 0 <= value <= 65535:
        raise argparse.ArgumentTypeError("port must be 0-65535")
    return value


def main(argv=None):
    default_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")
    parser = argparse.ArgumentParser(
        description="Serve the Marvek Tolin demo site over https on loopback.")
    parser.add_argument("--port", type=_port, default=8443)
    parser.add_argument("--cert", required=True, help="certificate PEM file")
    parser.add_argument("--key", required=True, help="private key PEM file")
    parser.add_argument("--root", default=default_root,
                        help="directory to serve (default: %(default)s)")
    parser.add_argument("--verbose", action="store_true",
                        help="log every request to stderr")
    args = parser.parse_args(argv)

    def fail(message):
        print(f"{parser.prog}: error: {message}", file=sys.stderr)
        return 2

    if not os.path.isdir(args.root):
        return fail(f"root is not a directory: {args.root}")
    try:
        server = DemoServer(args.port, args.root, args.cert, args.key,
                            verbose=args.verbose)
    except OSError as exc:  # ssl.SSLError included
        return fail(f"cannot load certificate {args.cert} with key "
                    f"{args.key}: {exc}")
    try:
        server.start()
    except OSError as exc:
        if exc.errno == errno.EADDRINUSE:
            return fail(f"port {args.port} is already in use")
        return fail(f"cannot listen on port {args.port}: {exc}")

    try:
        signal.signal(signal.SIGINT, _on_signal)
        signal.signal(signal.SIGTERM, _on_signal)
        print(f"serving {server.url}", flush=True)
        while True:
            signal.pause()
    except _Stop:
        pass
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
