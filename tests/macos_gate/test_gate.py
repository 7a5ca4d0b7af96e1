"""The macOS gate passes the backend and catches each kind of fault it is there for."""

import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
GATE = [sys.executable, str(HERE / "gate.py")]

# Each fixture breaks one thing; the gate must fail on it with this message.
FAULTS = {
    "misspelled_selector.mm": "no visible @interface for 'NSWindow' declares the selector",
    "wrong_block_type.mm": "cannot initialize a parameter of type 'void (^ _Nonnull)(NSModalResponse)'",
    "missing_required_method.mm": "'webView:stopURLSchemeTask:' in protocol 'WKURLSchemeHandler' not implemented",
    "misspelled_delegate_method.mm": "defines -webView:didFinishNavigaton:, which neither the class",
    "unguarded_availability.mm": "is only available on macOS 12.0 or newer",
    "wrong_delegate_parameter.mm": "conflicting parameter types in implementation of 'webView:decidePolicyForNavigationAction:decisionHandler:'",
    "nil_to_nonnull.mm": "null passed to a callee that requires a non-null argument",
}


def gate(*files, link=None):
    options = ["--link", str(link)] if link else []
    return subprocess.run(GATE + options + [str(f) for f in files], capture_output=True, text=True)


class MacGate(unittest.TestCase):
    def test_the_backend_passes(self):
        result = gate()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("macOS gate: passed", result.stdout)

    def test_each_fault_fails_with_its_message(self):
        for name, message in FAULTS.items():
            with self.subTest(fault=name):
                result = gate(HERE / "faults" / name)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stdout)

    def test_a_category_alone_in_its_file_needs_the_link_to_take_every_object_file(self):
        alone = HERE / "faults" / "category_alone.mm"
        without = gate(alone, link=HERE / "faults" / "link_without_objc.cmake")
        self.assertEqual(without.returncode, 1, without.stdout + without.stderr)
        self.assertIn("the category MTAloneDelegate (Panels) is the file's only implementation",
                      without.stdout)
        # The project's own link carries -ObjC: the same file passes.
        with_objc = gate(alone)
        self.assertEqual(with_objc.returncode, 0, with_objc.stdout + with_objc.stderr)
        self.assertIn("links the backend with -ObjC", with_objc.stdout)


if __name__ == "__main__":
    unittest.main()
