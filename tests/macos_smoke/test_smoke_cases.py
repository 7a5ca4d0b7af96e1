"""The smoke run's table of cases and its runner, with made-up checks; and that smoke.py has a
check for every case the table automates."""

import unittest

import smoke
from smoke_cases import CASES, Case, run_cases


class RunnerTest(unittest.TestCase):
    def test_each_case_gets_its_own_line_and_one_failure_hides_none(self):
        cases = [Case("a", "does a"), Case("b", "does b"), Case("c", "does c"),
                 Case("d", "does d"), Case("e", "does e", not_automated="needs a hand")]

        def stops():
            raise RuntimeError("no window")
        lines = []
        outcomes = run_cases(cases, {"a": lambda: ["found x"], "b": stops, "c": lambda: []},
                             lines.append)
        self.assertEqual([o.passed for o in outcomes], [False, False, True, False, True])
        self.assertEqual(lines[0], "FAIL a: expected does a; found: found x")
        self.assertTrue(lines[1].startswith("FAIL b: expected does b; found: the check stopped: "
                                            "RuntimeError('no window')"), lines[1])
        self.assertEqual(lines[2], "PASS c")
        self.assertEqual(lines[3], "FAIL d: expected does d; found: the smoke run has no check "
                                   "for this case")
        self.assertEqual(lines[4], "NOT AUTOMATED e: does e (needs a hand)")
        self.assertEqual(lines[5], "smoke: 1 of 4 cases passed, 1 not automated (e); "
                                   "FAILED: a, b, d")

    def test_all_passing(self):
        lines = []
        run_cases([Case("a", "does a")], {"a": lambda: []}, lines.append)
        self.assertEqual(lines, ["PASS a", "smoke: 1 of 1 cases passed"])


class TableTest(unittest.TestCase):
    def test_names_are_unique_and_every_automated_case_has_a_check(self):
        names = [case.name for case in CASES]
        self.assertEqual(len(names), len(set(names)))
        automated = {case.name for case in CASES if not case.not_automated}
        self.assertEqual(automated, set(smoke.CASE_CHECKS))

    def test_the_table_lists_what_a_mac_must_prove(self):
        names = {case.name for case in CASES}
        for name in ["bridge.scheme", "bridge.channel", "bridge.wrong_key", "bridge.frame",
                     "window_open", "download", "upload", "content_process_end", "crash_page",
                     "about", "menus", "hide", "minimize", "window.size_and_zoom", "full_screen",
                     "close", "reopen_minimised", "dock_icon", "first_click", "sign_in",
                     "back_forward_cache", "appearance"]:
            self.assertIn(name, names)
        for case in CASES:
            self.assertTrue(case.expectation, case.name)


if __name__ == "__main__":
    unittest.main()
