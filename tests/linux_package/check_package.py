"""Builds the .deb from a configured build folder, as the release does (linux/dist.sh), and checks
what it holds and asks for, and the sum beside it.

    check_package.py <build folder> <application identifier>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = ""
APP_ID = ""
NAME = "marvek-tolin-desktop"


def run(*command, cwd=None):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=300)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="mt-package-")
        # An earlier version's package and sum, which must not be handed out beside this one.
        for stale in (f"{NAME}_0.9.0_amd64.deb", f"{NAME}_0.9.0_amd64.deb.sha256"):
            with open(os.path.join(cls.out, stale), "w") as file:
                file.write("old\n")
        made = run(os.path.join(BUILD, "linux", "dist.sh"), cls.out)
        if made.returncode != 0:
            raise AssertionError(made.stdout + made.stderr)
        debs = [name for name in os.listdir(cls.out) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.out, debs[0])
        cls.root = os.path.join(cls.out, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def test_sum_beside_the_package_checks_it(self):
        name = os.path.basename(self.deb)
        self.assertEqual(sorted(os.listdir(self.out)), sorted([name, f"{name}.sha256", "root"]))
        checked = run("sha256sum", "-c", f"{name}.sha256", cwd=self.out)
        self.assertEqual((checked.returncode, checked.stdout), (0, f"{name}: OK\n"),
                         checked.stderr)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_holds_the_executable_desktop_entry_metainfo_and_icons(self):
        listed = run("dpkg-deb", "-c", self.deb).stdout
        paths = sorted(line.split()[-1].lstrip(".") for line in listed.splitlines()
                       if not line.startswith("d"))
        icons = [f"/usr/share/icons/hicolor/{size}x{size}/apps/{NAME}.png"
                 for size in (16, 32, 48, 64, 128, 256, 512)]
        expected = sorted([f"/usr/bin/{NAME}", f"/usr/share/applications/{APP_ID}.desktop",
                           f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                           f"/usr/share/icons/hicolor/scalable/apps/{NAME}.svg", *icons])
        self.assertEqual(paths, expected)
        self.assertTrue(os.access(os.path.join(self.root, "usr/bin", NAME), os.X_OK))

    def test_asks_for_the_engine_and_toolkit_it_runs_on(self):
        self.assertEqual(self.field("Package"), NAME)
        self.assertEqual(self.field("Version"), "1.0.0")
        depends = self.field("Depends")
        for library in ("libwebkitgtk-6.0-4", "libgtk-4-1"):
            self.assertIn(library, depends)

    def test_desktop_entry_and_metainfo_validate(self):
        entry = os.path.join(self.root, f"usr/share/applications/{APP_ID}.desktop")
        checked = run("desktop-file-validate", entry)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""), checked.stderr)
        with open(entry) as text:
            lines = text.read().splitlines()
        self.assertIn(f"Exec={NAME}", lines)
        self.assertIn(f"Icon={NAME}", lines)
        metainfo = os.path.join(self.root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        validated = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
        self.assertEqual(validated.returncode, 0, validated.stdout + validated.stderr)


if __name__ == "__main__":
    BUILD, APP_ID = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
