"""The smoke run's conclusions from a second launch, on made-up outcomes."""

import unittest

from launch_checks import ALREADY_RUNNING, second_launch_failures

FIRST = 4100
SECOND = 4200


class SecondLaunchTest(unittest.TestCase):
    def test_a_launch_that_hands_over_passes(self):
        for how, status in [("open -n", None), ("the executable", 0)]:
            with self.subTest(how):
                self.assertEqual(
                    second_launch_failures(how, True, status, ALREADY_RUNNING, {FIRST: 1}, FIRST),
                    [])

    def test_each_fault_is_told(self):
        good = {"ended": True, "status": 0, "stderr": ALREADY_RUNNING, "processes": {FIRST: 1}}
        for name, change, message in [
            ("still running", {"ended": False, "processes": {FIRST: 1, SECOND: 0}},
             ["did not end", f"more processes of the app are running: [{SECOND}]"]),
            ("a failure status", {"status": 101}, ["ended with status 101"]),
            ("nothing said", {"stderr": ""}, ["wrote '', not"]),
            ("more than the line", {"stderr": ALREADY_RUNNING + "warning\n"}, ["wrote"]),
            ("a second window", {"processes": {FIRST: 1, SECOND: 1}},
             [f"running: [{SECOND}]", "2 windows, not 1"]),
            ("the first taken down", {"processes": {SECOND: 1}},
             ["first process is no longer running", f"running: [{SECOND}]"]),
            ("the first window gone", {"processes": {FIRST: 0}}, ["0 windows, not 1"]),
        ]:
            with self.subTest(name):
                outcome = dict(good, **change)
                failures = second_launch_failures(
                    "open -n", outcome["ended"], outcome["status"], outcome["stderr"],
                    outcome["processes"], FIRST)
                self.assertEqual(len(failures), len(message), failures)
                for failure, expected in zip(failures, message):
                    self.assertTrue(failure.startswith("open -n: "), failure)
                    self.assertIn(expected, failure)

    def test_the_status_of_a_process_killed_for_not_ending_is_not_its_own(self):
        failures = second_launch_failures("the executable", False, -9, ALREADY_RUNNING,
                                          {FIRST: 1}, FIRST)
        self.assertEqual(failures, ["the executable: the second process did not end"])


if __name__ == "__main__":
    unittest.main()
