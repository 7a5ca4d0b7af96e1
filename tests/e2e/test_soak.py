"""Floods, bad input, kills and restarts, each printing one line of figures.

Short by default (part of the tests); MT_SOAK=full runs the long version (`make soak`).
"""

import os
import signal
import subprocess
import time
import unittest

from harness import FIXTURES, OWN_PORT, AppTestCase, descendants, wait_until
from process_memory import rss_kib

FULL = os.environ.get("MT_SOAK") == "full"
COMMANDS = 100_000 if FULL else 2_000
KILLS = 20 if FULL else 3
CYCLES = 50 if FULL else 3
# Requests each flood sends before the host's memory is first read: the engine's allocations
# settle over the first few thousand.
WARM_UP = 20_000 if FULL else 500
# Host memory may grow this much over a flood.
GROWTH_LIMIT_KIB = 5 * 1024
# What the page reads of the answers to bodies that are not JSON: the status and 60 characters.
NOT_UTF8_ERROR = 'ok "500 invalid JSON: invalid UTF-8 in a string at line 1, column 2"'
EMPTY_BODY_ERROR = 'ok "500 invalid JSON: expected a value, but the text ends at line 1,"'
WRONG_KEY_LINE = f"ignored a command request with a wrong bridge key from https://localhost:{OWN_PORT}"



def figures(case, **values):
    print(f"\n{case:<34} " + "  ".join(f"{name} {value}" for name, value in values.items()),
          flush=True)


class Soak(AppTestCase):
    def flood(self, case, count, policy=None):
        """Serves the soak page for `case` and runs it; returns its report and the host's
        memory before and after."""
        headers = {"Content-Type": "text/html; charset=utf-8",
                   "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax"}
        if policy:
            headers["Content-Security-Policy"] = policy
        page = (FIXTURES / "soak.html").read_bytes()
        self.own.add_route("/", lambda _request: (302, dict(headers, Location=f"/soak?case={case}&n={count}&warm={WARM_UP}"), b""))
        self.own.add_route("/soak", lambda _request: (200, headers, page))
        go = self.own.hold("/go")
        process = self.launch()
        self.report("soak-ready")
        before = rss_kib(process.pid)
        go.set()
        done = self.report("soak-done", timeout=1800)
        return process, done, before, rss_kib(process.pid)

    def test_refused_commands_on_each_transport(self):
        for transport, policy in (("scheme", None), ("message channel", "connect-src 'self'")):
            process, done, before, after = self.flood("refused", COMMANDS, policy)
            figures(f"refused commands, {transport}", sent=COMMANDS, answered=done["answered"],
                    per_second=round(done["perSecond"]), rss_growth_kib=after - before)
            self.assertEqual(done["answered"], COMMANDS)
            self.assert_flat(after - before)
            os.kill(process.pid, signal.SIGTERM)
            self.assertEqual(self.finish(process), (0, ""))

    def test_wrong_keys_get_no_answer_and_one_line_each(self):
        process, done, before, after = self.flood("wrongKey", COMMANDS)
        os.kill(process.pid, signal.SIGTERM)
        status, stderr = self.finish(process)
        lines = stderr.splitlines()
        figures("wrong-key requests", sent=COMMANDS, answered=done["answered"],
                stderr_lines=len(lines), rss_growth_kib=after - before)
        self.assertEqual(status, 0)
        self.assertEqual(done["answered"], 0)
        self.assertEqual(len(lines), COMMANDS + WARM_UP)
        self.assertEqual(set(lines), {WRONG_KEY_LINE})
        self.assert_flat(after - before)

    def assert_flat(self, growth_kib):
        # The engine's allocations settle over the first few thousand requests; only the long
        # flood tells growth from settling.
        if FULL:
            self.assertLessEqual(growth_kib, GROWTH_LIMIT_KIB)

    def test_bad_requests_get_their_answers_and_the_host_keeps_running(self):
        process, done, _before, _after = self.flood("bad", 0)
        not_found = "error Command made_up_command not found"
        no_answer = "error TypeError"
        expected = {
            "tenMegabytes": not_found, "thousandHeaders": not_found, "megabyteHeader": not_found,
            "nestedJson": no_answer, "invalidUtf8Name": no_answer,
            "invalidUtf8Body": NOT_UTF8_ERROR, "emptyJsonBody": EMPTY_BODY_ERROR,
            "withoutKey": 'ok "500 missing bridge key header"',
            "afterwards": not_found}
        figures("bad requests", answered=sum(done[name] == value for name, value in expected.items()),
                of=len(expected))
        self.assertEqual({name: done[name] for name in expected}, expected)
        self.assertIsNone(process.poll())

    def test_the_page_comes_back_after_each_kill(self):
        self.serve_start_page("crash.html")
        process = self.launch()
        window = self.main_window()
        expected = {"innerWidth": int(self.size(window)[0] / 1.25), "bridge": True}
        self.report("crash-loaded")
        started = time.monotonic()
        for _ in range(KILLS):
            # Spaced out, so that the crash-loop guard never sees three within 30 s.
            time.sleep(16)
            web = [pid for pid, name in descendants(process.pid)
                   if name.startswith("WebKitWebProces")]
            os.kill(web[0], signal.SIGKILL)
            seen = self.report("crash-loaded", timeout=30)
            self.assertEqual({k: seen[k] for k in expected}, expected)
        figures("content process kills", kills=KILLS, seconds=round(time.monotonic() - started),
                window="kept")
        self.assertIsNone(process.poll())

    def test_quit_and_relaunch_cycles(self):
        started = time.monotonic()
        for cycle in range(CYCLES):
            process = self.launch()
            window = self.main_window()
            self.report("blank")
            self.keys(window, "ctrl+q")
            self.assertEqual(self.finish(process), (0, ""), cycle)
            # The engine's processes leave with the host, a moment after it.
            wait_until(lambda: not subprocess.run(["pgrep", "-s", str(process.pid)],
                                                  capture_output=True).stdout,
                       timeout=10, what=f"no process left of cycle {cycle}")
        figures("quit and relaunch", cycles=CYCLES, seconds=round(time.monotonic() - started),
                status="0 each", stderr="empty", stray_processes=0)


if __name__ == "__main__":
    unittest.main()
