"""The smoke run's conclusions from pages' reports, the About panel, ~/Downloads and the process
list, on made-up ones."""

import unittest

from page_checks import (NOT_ALLOWED, NOT_FOUND, about_failures, appearance_failures,
                         channel_failures, content_processes, download_failures, frame_failures,
                         new_files, reloaded_failures, scheme_failures, wrong_key_failures,
                         zoom_failures)

WRONG_KEY = "0000000000000000000x"
STDERR = "ignored a command request with a wrong bridge key from https://localhost:47443/\n"


class PageReportTest(unittest.TestCase):
    def check(self, function, cases):
        for name, args, message in cases:
            with self.subTest(name):
                failures = function(*args)
                if message is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertTrue(any(message in f for f in failures), failures)

    def test_zoom(self):
        self.check(zoom_failures, [
            ("1.25", ({"innerWidth": 1000, "outerWidth": 1250},), None),
            ("1.0", ({"innerWidth": 1250, "outerWidth": 1250},), "zoom 1.000, not 1.25"),
            ("no widths", ({},), "no widths"),
        ])

    def test_scheme(self):
        refused = f"error {NOT_FOUND}"
        self.check(scheme_failures, [
            ("on the scheme", ({"scheme": "500", "invoked": refused, "fellBack": False},), None),
            ("blocked, the bridge fell back",
             ({"scheme": "failed TypeError", "invoked": refused, "fellBack": True},), None),
            ("blocked, no fallback said",
             ({"scheme": "failed TypeError", "invoked": refused, "fellBack": False},),
             "did not fall back"),
            ("answering, yet fell back", ({"scheme": "500", "invoked": refused, "fellBack": True},),
             "yet the bridge fell back"),
            ("answered otherwise", ({"scheme": "200", "invoked": refused, "fellBack": False},),
             "not status 500"),
            ("the bridge got nothing",
             ({"scheme": "failed TypeError", "invoked": "pending", "fellBack": True},),
             "the bridge's call ended 'pending'"),
        ])

    def test_channel(self):
        good = {"appCommand": f"error {NOT_FOUND}", "groupCommand": f"error {NOT_ALLOWED}",
                "schemeBlocked": True}
        self.check(channel_failures, [
            ("refused", (good,), None),
            ("the scheme not blocked", (dict(good, schemeBlocked=False),), "did not block"),
            ("the group command allowed", (dict(good, groupCommand="ok null"),), "groupCommand"),
        ])

    def test_wrong_key(self):
        quiet = {"scheme": "pending", "channelAnswered": False, "wrongKey": WRONG_KEY}
        self.check(wrong_key_failures, [
            ("no answer", (quiet, STDERR), None),
            ("the scheme failing as a load", (dict(quiet, scheme="failed TypeError"), STDERR),
             None),
            ("the scheme answered", (dict(quiet, scheme="200 error x"), STDERR), "the scheme"),
            ("the channel answered", (dict(quiet, channelAnswered=True), STDERR),
             "the message channel"),
            ("nothing on standard error", (quiet, ""), "no line"),
            ("the key quoted", (quiet, STDERR.strip() + " " + WRONG_KEY + "\n"),
             "quotes the key"),
        ])

    def test_frame(self):
        self.check(frame_failures, [
            ("no globals", ({"frame": {"bridge": "undefined", "host": "undefined"}},), None),
            ("the bridge", ({"frame": {"bridge": "object", "host": "undefined"}},), "the frame"),
            ("no report", ({},), "the frame sees None"),
        ])

    def test_download(self):
        self.assertEqual(new_files(["a.pdf"], ["a.pdf", "file.bin"]), ["file.bin"])
        self.check(download_failures, [
            ("nothing", ({"stayed": True}, [], False), None),
            ("a file", ({"stayed": True}, ["file.bin"], False), "~/Downloads"),
            ("fetched", ({"stayed": True}, [], True), "fetched"),
            ("left", ({"stayed": False}, [], False), "did not stay"),
        ])

    def test_about(self):
        self.check(about_failures, [
            ("name and version", (["Marvek Tolin", "Version 1.0.0"], "Marvek Tolin", "1.0.0"),
             None),
            ("with AppKit's build", (["Marvek Tolin", "Version 1.0.0 (1.0.0)", ""],
                                     "Marvek Tolin", "1.0.0"), None),
            ("another version", (["Marvek Tolin", "Version 2.0"], "Marvek Tolin", "1.0.0"),
             "no 'Version 1.0.0'"),
            ("a copyright", (["Marvek Tolin", "Version 1.0.0", "© Someone"], "Marvek Tolin",
                             "1.0.0"), "more than the name and version: ['© Someone']"),
            ("no name", (["Version 1.0.0"], "Marvek Tolin", "1.0.0"), "no 'Marvek Tolin'"),
        ])

    def test_appearance(self):
        self.check(appearance_failures, [
            ("follows", ({"dark": True, "light": False},), None),
            ("stays light", ({"dark": False, "light": False},), "in dark appearance"),
            ("no report", ({"dark": True},), "in light appearance"),
        ])

    def test_reloaded(self):
        first = {"loaded": 1.5, "bridge": "object", "innerWidth": 800, "outerWidth": 1000}
        self.check(reloaded_failures, [
            ("a new document", (first, dict(first, loaded=9.0)), None),
            ("never came back", (first, None), "did not come back"),
            ("the same document", (first, dict(first)), "same document"),
            ("without the zoom", (first, dict(first, loaded=9.0, outerWidth=800)), "zoom"),
            ("without the bridge", (first, dict(first, loaded=9.0, bridge="undefined")),
             "no bridge"),
        ])


class ProcessListTest(unittest.TestCase):
    def test_finds_content_processes_only(self):
        listing = """
          1 /sbin/launchd
        812 /System/Library/Frameworks/WebKit.framework/Versions/A/XPCServices/com.apple.WebKit.WebContent.xpc/Contents/MacOS/com.apple.WebKit.WebContent
        813 /System/Library/Frameworks/WebKit.framework/Versions/A/XPCServices/com.apple.WebKit.Networking.xpc/Contents/MacOS/com.apple.WebKit.Networking
        9140 /System/Library/Frameworks/WebKit.framework/Versions/A/XPCServices/com.apple.WebKit.WebContent.xpc/Contents/MacOS/com.apple.WebKit.WebContent
        77 /usr/bin/com.apple.WebKit.WebContent.helper
        """
        self.assertEqual(content_processes(listing), [812, 9140])


if __name__ == "__main__":
    unittest.main()
