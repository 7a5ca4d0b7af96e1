"""A description of the machine and the software a benchmark ran on."""

import os
import platform
import subprocess


def _first(path, name, separator=":"):
    """The value of the first line of file `path` that starts with `name`."""
    with open(path) as lines:
        for line in lines:
            if line.startswith(name):
                return line.partition(separator)[2].strip()
    return "unknown"


def _output(*command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, timeout=30).stdout
    except OSError:
        return "unknown"
    return out.strip().splitlines()[0] if out.strip() else "unknown"


def source(root):
    """The commit the app was built from, and whether the files built into it had changes."""
    commit = _output("git", "-C", str(root), "rev-parse", "--short", "HEAD")
    changed = _output("git", "-C", str(root), "status", "--porcelain", "--untracked-files=no",
                      "--", "CMakeLists.txt", "cmake", "common", "host", "packaging", "settings",
                      "shell", "src")
    return commit + (", with uncommitted changes" if changed != "unknown" else "")


def load(at_start, at_end):
    """How busy the machine was: the load averages (1, 5 and 15 minutes, os.getloadavg) at the
    start and at the end of the run. The bench's own programs add about one; more is other work."""
    def text(averages):
        return ", ".join(f"{value:.2f}" for value in averages)
    return f"{text(at_start)} at the start, {text(at_end)} at the end (1, 5 and 15 min)"


def describe(display, built_from, load_averages=None):
    """(name, value) pairs: processor, memory, system, the versions that were measured, and
    `display`, `built_from` (machine.source) and `load_averages` (machine.load) as given."""
    virtual = "hypervisor" in _first("/proc/cpuinfo", "flags").split()
    memory_kib = int(_first("/proc/meminfo", "MemTotal").split()[0])
    system = _first("/etc/os-release", "PRETTY_NAME", "=").strip('"')
    return [
        ("processor", _first("/proc/cpuinfo", "model name") + (", virtual" if virtual else "")),
        ("cores", str(os.cpu_count())),
        ("memory", f"{memory_kib / 1024 / 1024:.1f} GiB"),
        ("system", f"{system}, Linux {platform.release()}"),
        ("WebKitGTK", _output("pkg-config", "--modversion", "webkitgtk-6.0")),
        ("GTK", _output("pkg-config", "--modversion", "gtk4")),
        ("Chromium", _output("/usr/lib/chromium/chromium", "--version")),
        ("compiler", _output("c++", "--version")),
        ("display", display),
        ("app built from", built_from),
    ] + ([("load average", load_averages)] if load_averages else [])
