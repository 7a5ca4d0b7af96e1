"""How each compared program is started and stopped, and what kind each of its processes is.

Every program gets a fresh, empty profile folder per run: the app and the baseline through
XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME, Chromium through --user-data-dir. Every
window opens maximised, so that each paints the same screen area.
"""

import base64
import hashlib
import os
import signal
import subprocess
import time
from pathlib import Path

from process_memory import process_tree, processes_mentioning

CHROMIUM = "/usr/bin/chromium"  # Debian's launcher script, which execs the browser in place


class Program:
    def __init__(self, name, label, extra_env=None):
        self.name = name
        self.label = label
        self.extra_env = dict(extra_env or {})

    def command(self, url, certificate, profile):
        raise NotImplementedError

    def kind(self, pid, root, arguments):
        """host, web, network or other."""
        raise NotImplementedError

    def processes(self, process, profile):
        """The program's processes: the one started and its descendants."""
        return process_tree(process.pid)

    def start(self, url, certificate, profile, env):
        env = dict(env, **self.extra_env)
        env.update({name: os.path.join(profile, folder) for name, folder in (
            ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config"))})
        return subprocess.Popen(self.command(url, certificate, profile), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self, process, profile, timeout=20):
        """Asks the program to end (SIGTERM), waits for all its processes, and kills what is
        left of them by process id."""
        tree = self.processes(process, profile)
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        deadline = time.monotonic() + timeout
        for pid in tree[1:]:
            while _alive(pid):
                if time.monotonic() > deadline:
                    os.kill(pid, signal.SIGKILL)
                time.sleep(0.05)


def _alive(pid):
    """Whether process `pid` is still running (a zombie left for its parent to collect is not)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


def _webkit_kind(pid, root, arguments):
    name = os.path.basename(arguments[0]) if arguments else ""
    if pid == root:
        return "host"
    return {"WebKitWebProcess": "web", "WebKitNetworkProcess": "network"}.get(name, "other")


class App(Program):
    """Ours: the release build with the bench page's address and certificate compiled in; under
    a named configuration (bench/configs.py), its environment adds the configuration's."""

    def __init__(self, executable, config=None, extra_env=None):
        super().__init__(config or "ours", f"Marvek Tolin {config}" if config else "Marvek Tolin",
                         extra_env)
        self.executable = executable

    def command(self, url, certificate, profile):
        return [str(self.executable)]

    def kind(self, pid, root, arguments):
        return _webkit_kind(pid, root, arguments)


class Baseline(Program):
    """The smallest WebKitGTK program that shows the page (bench/baseline/baseline.c)."""

    def __init__(self, executable, name="baseline", label="WebKitGTK baseline", extra_env=None):
        super().__init__(name, label, extra_env)
        self.executable = executable

    def command(self, url, certificate, profile):
        return [str(self.executable), url, str(certificate)]

    def kind(self, pid, root, arguments):
        return _webkit_kind(pid, root, arguments)


class Chromium(Program):
    """Debian's Chromium in app mode, kept off the network, trusting the page's certificate
    only."""

    def __init__(self, spki_hash):
        super().__init__("chromium", "Chromium --app")
        self.spki_hash = spki_hash

    def command(self, url, certificate, profile):
        return [
            CHROMIUM, f"--app={url}", f"--user-data-dir={Path(profile) / 'chromium'}",
            # The benchmark runs as root, where Chromium refuses to start with its sandbox.
            "--no-sandbox",
            "--start-maximized",
            # Only this certificate is accepted despite errors (it works with --user-data-dir).
            f"--ignore-certificate-errors-spki-list={self.spki_hash}",
            # Nothing but localhost resolves, and nothing is fetched in the background.
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic",
            "--disable-default-apps", "--disable-domain-reliability", "--no-pings",
            "--disable-client-side-phishing-detection", "--metrics-recording-only",
            "--password-store=basic",
        ]

    def kind(self, pid, root, arguments):
        # A process forked from a zygote shows its arguments as one string.
        line = " ".join(arguments)
        if pid == root:
            return "host"
        if "--type=renderer" in line:
            return "web"
        if "--utility-sub-type=network.mojom.NetworkService" in line:
            return "network"
        return "other"  # the GPU process, zygotes, other utilities, the crash handlers

    def processes(self, process, profile):
        # The crash handlers detach from the browser; their database is in the profile.
        return list(dict.fromkeys(process_tree(process.pid) + processes_mentioning(profile)))


def spki_hash(certificate):
    """The base64 SHA-256 of the certificate's public key, as Chromium's SPKI list takes it."""
    key = subprocess.run(["openssl", "x509", "-in", str(certificate), "-pubkey", "-noout"],
                         check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key, check=True,
                         capture_output=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()
