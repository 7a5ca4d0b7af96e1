"""One measured run of one program: when its window was mapped, when the page painted and ended
its load event, the other moments of its start-up timeline (bench/timeline.py), and the memory of
its process tree once loaded and after a time idle.

Every time is taken from the wall clock (time.time), the clock of the page's
performance.timeOrigin, and counted from just before the program is started.

The window: the window manager lists the windows it has taken on in the root window's
_NET_CLIENT_LIST and maps each as it takes it on; `xprop -spy` prints that list each time it
changes, as an X event arrives, and the time its line is read is the window's. That is a few
milliseconds at most after the map, with no polling.
"""

import os
import queue
import re
import subprocess
import tempfile
import threading
import time

import mappings
import timeline
from process_memory import command_line, memory, process_tree

TIMEOUT = 90  # seconds for a window or a report; a slow machine takes a few
SETTLE = 2  # seconds after the page's report before the "loaded" memory is read


class WindowWatch:
    """The windows the window manager takes on, each with the time the change was seen."""

    def __init__(self, env):
        self._env = env
        self._spy = subprocess.Popen(
            ["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_CLIENT_LIST"], env=env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._new = queue.Queue()
        self._first = threading.Event()
        threading.Thread(target=self._read, daemon=True).start()
        if not self._first.wait(TIMEOUT):
            self.stop()
            raise RuntimeError("xprop did not report the window manager's client list")

    def _read(self):
        known = None
        for line in self._spy.stdout:
            seen = time.time()
            windows = set(re.findall(r"0x[0-9a-fA-F]+", line.partition("#")[2]))
            if known is None:
                self._first.set()  # the windows already there when watching began
            else:
                for window in windows - known:
                    self._new.put((seen, window))
            known = windows

    def forget(self):
        """Forget the windows that appeared so far."""
        while not self._new.empty():
            self._new.get_nowait()

    def wait_for(self, process, timeout=TIMEOUT):
        """The time a window of `process` or of one of its descendants was taken on."""
        deadline = time.monotonic() + timeout
        while True:
            if process.poll() is not None:
                raise RuntimeError(f"{process.args[0]} ended with status {process.returncode} "
                                   "before its window appeared")
            try:
                seen, window = self._new.get(timeout=min(1, max(0, deadline - time.monotonic())))
            except queue.Empty:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"no window of {process.args[0]} within {timeout} s")
                continue
            if self._owner(window) in process_tree(process.pid):
                return seen

    def _owner(self, window):
        out = subprocess.run(["xprop", "-id", window, "_NET_WM_PID"], env=self._env,
                             capture_output=True, text=True).stdout
        found = re.search(r"= (\d+)", out)
        return int(found.group(1)) if found else None

    def stop(self):
        self._spy.terminate()
        self._spy.wait()
        self._spy.stdout.close()


def drain(server):
    """Drop the reports that arrived before this run."""
    while not server.reports.empty():
        server.reports.get_nowait()


def kinds_of(program, process, profile):
    """The kind of each of the program's processes still running."""
    kinds = {}
    for pid in program.processes(process, profile):
        try:
            kinds[pid] = program.kind(pid, process.pid, command_line(pid))
        except (FileNotFoundError, ProcessLookupError):
            pass  # ended while we looked
    return kinds


def run_once(program, server, watch, env, url, certificate, idle):
    """Starts `program` on `url`, measures it, and stops it. Returns milliseconds from the start
    to the page's navigation start (its time origin), the window, the first contentful paint
    and the load event's end, every moment of the start-up timeline ("moments"), and the memory
    of all its processes (tools/process_memory.memory) once loaded and `idle` seconds after the
    page reported."""
    with tempfile.TemporaryDirectory(prefix="mt-bench-") as profile:
        drain(server)
        watch.forget()
        marks = os.path.join(profile, "timeline")
        start = time.time()
        start_monotonic = time.monotonic_ns()
        start_boot = time.clock_gettime_ns(time.CLOCK_BOOTTIME)
        process = program.start(url, certificate, profile, dict(env, MT_BENCH_TIMELINE=marks))
        try:
            mapped = watch.wait_for(process)
            timings = server.wait_report(lambda body: body.get("event") == "timings", TIMEOUT)
            reported = time.monotonic()
            # While they all run: the engine's processes have not been replaced yet.
            moments = timeline.engine_starts(kinds_of(program, process, profile), start_boot)

            def now():
                return memory(program.processes(process, profile), lambda pid, arguments:
                              program.kind(pid, process.pid, arguments))

            time.sleep(SETTLE)
            loaded = now()
            host_mappings = mappings.read(process.pid)
            time.sleep(max(0, reported + idle - time.monotonic()))
            idled = now()
        finally:
            program.stop(process, profile)
        # Written as the program ended.
        moments.update(timeline.read_marks(marks, start_monotonic))
    moments.update(timeline.page_moments(timings, start * 1000))
    moments["mapped"] = (mapped - start) * 1000
    return {
        "navigation": moments["navigation"],
        "mapped": moments["mapped"],
        "paint": moments["paint"],
        "load": moments["load"],
        "moments": moments,
        "rows": timings["rows"],
        "loaded": loaded,
        "host_mappings": host_mappings,
        "idle": idled,
    }


def frames_once(program, server, env, url, certificate):
    """Starts `program` on `url` while it serves the frames page (bench/pages/frames.html),
    waits for the page's counts and stops the program. Returns the clip's and the camera's
    requestVideoFrameCallback callbacks and the animation frames per second (-1 where a source
    could not run), and the reasons given."""
    with tempfile.TemporaryDirectory(prefix="mt-bench-") as profile:
        drain(server)
        process = program.start(url, certificate, profile, env)
        try:
            counts = server.wait_report(lambda body: body.get("event") == "frames", TIMEOUT)
        finally:
            program.stop(process, profile)
    return {name: counts[name] for name in ("clipFps", "cameraFps", "animationFps",
                                            "clipError", "cameraError") if name in counts}
