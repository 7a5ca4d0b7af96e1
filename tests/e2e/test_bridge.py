"""The command bridge: what every page can ask of the host, and the refusals it gets."""

import unittest

from harness import FIXTURES, OWN_PORT, AppTestCase, wait_until
from process_memory import rss_kib

NOT_ALLOWED = "error Command {} not allowed by ACL"

# How each request ends, on the application's own pages and on a page of another site.
COMMON = {
    "groupCommand": NOT_ALLOWED.format("plugin:window|start_dragging"),
    "madeUpGroup": NOT_ALLOWED.format("plugin:no-such-group|do_something"),
    "groupWithoutBar": NOT_ALLOWED.format("plugin:nobar"),
    "zoomCommand": NOT_ALLOWED.format("plugin:webview|set_webview_zoom"),
    "channelFetch": "error missing channel id header",
    "channelFetchWithId": "error data not found",
    "callerKeyAndTypeHeaders": "error data not found",
    "print": NOT_ALLOWED.format("plugin:webview|print"),
    "get": "405 only POST and OPTIONS are allowed",
    "options": "200 ",
    "postWithoutKey": "500 missing bridge key header",
    "postTextWithKey": "500 content type text/plain is not implemented",
}
OWN = dict(COMMON, appCommand="error Command made_up_command not found",
           appCommandWithBytes="error Command made_up_command not found",
           callerCallbackHeaders="error Command made_up_command not found")
FOREIGN = dict(COMMON, appCommand=NOT_ALLOWED.format("made_up_command"),
               appCommandWithBytes=NOT_ALLOWED.format("made_up_command"),
               callerCallbackHeaders=NOT_ALLOWED.format("made_up_command"))
NOT_JSON_ERROR = "invalid JSON: expected a value at line 1, column 1"

WRONG_KEY_LINE = "ignored a command request with a wrong bridge key from https://localhost:{}"

# What one 50 MB request without the key may leave in the host's resident memory once the host
# has dealt with it and the engine has let go of its copy (parsed into a value, it left 1.2 GB).
FLOOD_GROWTH_LIMIT_KIB = 16 * 1024


class CommandBridge(AppTestCase):
    maxDiff = None

    def assert_bridge_page(self, seen, expected_results):
        self.assertTrue(seen["beforeScripts"])
        self.assertTrue(seen["globalsStayPut"])
        self.assertEqual(seen["labels"], ["main", "main"])
        self.assertEqual(seen["fileAddress"], "asset://localhost/%2Ftmp%2Fa%20b%23c.png")
        self.assertEqual(seen["pathConstants"], ["/", ":"])
        self.assertEqual(seen["frame"], {"host": "undefined", "bridge": "undefined"})
        results = dict(seen["results"])
        self.assertEqual(results.pop("consoleErrors"), [NOT_JSON_ERROR])
        self.assertEqual(results, expected_results)

    def test_own_and_foreign_pages_are_refused_exactly(self):
        self.own.add_route("/", lambda _request: (302, {
            "Location": "/bridge.html?away",
            "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax"}, b""))
        self.launch()
        self.assert_bridge_page(self.report("bridge"), OWN)
        self.assert_bridge_page(self.report("bridge", server=self.foreign), FOREIGN)
        # window.print showed no print dialog.
        self.assertEqual(self.display.windows("Print"), [])

    def test_a_page_whose_policy_blocks_the_scheme_gets_the_same_answers_by_message(self):
        body = (FIXTURES / "bridge.html").read_bytes()
        self.own.add_route("/", lambda _request: (200, {
            "Content-Type": "text/html; charset=utf-8",
            "Content-Security-Policy": "connect-src 'self'",
            "Set-Cookie": f"mt_run={self.run_id}; Path=/; Secure; SameSite=Lax"}, body))
        self.launch()
        seen = self.report("bridge")
        blocked = {name: "failed TypeError" for name in
                   ("get", "options", "postWithoutKey", "postTextWithKey")}
        self.assert_bridge_page(seen, dict(OWN, **blocked))

    def test_a_wrong_key_gets_no_answer_and_one_line_on_standard_error(self):
        self.serve_start_page("bridge-keys.html")
        second_request = self.own.hold("/continue")
        self.addCleanup(second_request.set)
        process = self.launch()
        line = WRONG_KEY_LINE.format(OWN_PORT)
        # The request fails as a load, with no response at all: no status, header or body.
        self.assertEqual(self.report("wrong-key")["answer"], "error Load failed")
        self.assertEqual(self.stderr_lines(process), [line])
        second_request.set()
        seen = self.report("wrong-key")
        self.assertFalse(seen["answered"])
        self.assertEqual(seen["errors"], [])
        self.assertEqual(self.stderr_lines(process), [line, line])

    def test_a_press_on_a_drag_region_selects_nothing(self):
        self.serve_start_page("bridge-drag.html")
        self.launch()
        window = self.main_window()
        self.report("drag-ready")
        x, y, width, height = self.geometry(window)

        # Through the XTEST extension, as a real pointer moves, in small steps.
        def press_and_drag(left):
            middle = str(y + height // 2)
            self.xdo("mousemove", str(x + left), middle)
            self.xdo("mousedown", "1")
            for step in range(1, 9):
                self.xdo("mousemove", str(x + left + step * width // 32), middle)
            self.xdo("mouseup", "1")
            return self.report("drag")

        on_region = press_and_drag(width // 10)
        self.assertEqual(on_region["selection"], "")
        self.assertEqual(on_region["pressesSeen"], {"region": 0, "plain": 0})
        # The same gesture on ordinary text selects it, so the test can tell.
        on_plain = press_and_drag(width // 2 + width // 10)
        self.assertNotEqual(on_plain["selection"], "")
        self.assertEqual(on_plain["pressesSeen"], {"region": 0, "plain": 1})

    def test_a_flood_without_the_key_costs_the_host_little_and_it_keeps_answering(self):
        self.serve_start_page("bridge-flood.html")
        go = {transport: self.own.hold(f"/go-{transport}") for transport in ("scheme", "channel")}
        go_after = self.own.hold("/go-after")
        process = self.launch()
        self.assertGreaterEqual(self.report("flood-ready")["bytes"], 50 * 1024 * 1024)
        for lines, transport in enumerate(("scheme", "channel"), start=1):
            # The host's memory still grows for a while after the page has loaded.
            before = self.steady_rss(process)
            go[transport].set()
            # The host has dealt with the request once it has written its line.
            wait_until(lambda: len(self.stderr_lines(process)) == lines, timeout=120,
                       what=f"the wrong-key line for the {transport}")
            # The engine lets go of its copy of the request a moment later.
            growth = []
            def settled():
                growth.append(rss_kib(process.pid) - before)
                return growth[-1] < FLOOD_GROWTH_LIMIT_KIB
            try:
                wait_until(settled, timeout=30,
                           what=f"the host's memory to settle after the {transport}")
            finally:
                print(f"\n50 MB of small JSON values without the key, {transport}: host RSS "
                      f"growth {growth[-1]} KiB", flush=True)
        self.assertEqual(self.report("flood-scheme")["scheme"], "error Load failed")
        self.report("flood-channel")
        go_after.set()
        self.assertEqual(self.report("flood-after")["afterwards"],
                         "error Command made_up_command not found")
        self.assertEqual(self.stderr_lines(process), [WRONG_KEY_LINE.format(OWN_PORT)] * 2)

    def steady_rss(self, process):
        """The host's resident memory in KiB once it has held still for a second."""
        readings = []
        def steady():
            readings.append(rss_kib(process.pid))
            recent = readings[-20:]
            return len(recent) == 20 and max(recent) - min(recent) < 256 and recent[-1]
        return wait_until(steady, timeout=30, what="the host's memory to hold still")

    def stderr_lines(self, process):
        with open(process.stderr_path) as stderr:
            return stderr.read().splitlines()


if __name__ == "__main__":
    unittest.main()
