"""dist.sh, which makes the Mac disk image and the installer package: the commands it prints in a dry run, without notary
credentials and with each kind of them, and the same commands run against stand-ins of Apple's
tools (stand_in_tool.py) that answer as the notary and Gatekeeper would, yes or no."""

import json
import os
from dataclasses import dataclass
import shlex
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from test_macos_packaging import (BUILD_APP_ID, BUILD_IDENTITY, BUILD_VERSION, MACOS_DIR,  # noqa: I001
                                  PRODUCT, TEAM, generate)

STAND_IN = Path(__file__).resolve().parent / "stand_in_tool.py"
STAND_INS = ("codesign", "ditto", "hdiutil", "pkgbuild", "productbuild", "shasum", "spctl", "xcrun")
WAITS = ("sleep",)

IDENTITY = f"Developer ID Application: O'Brien & Sons ({TEAM})"
INSTALLER = f"Developer ID Installer: O'Brien & Sons ({TEAM})"
BUILD_INSTALLER = os.environ.get("MT_INSTALLER_IDENTITY", "")
APP_ID = "com.example.viewer.desktop"
KEY_ID = "2X9R4HXF34"
ISSUER = "69a6de7e-6b2f-47e3-e053-5b8c7c11a4d1"
PROFILE = "marvek-notary"
SUBMISSION = "2efe2717-52ef-43a5-96dc-0797e4ca1041"

ACCEPTED = json.dumps({"id": SUBMISSION, "status": "Accepted", "message": "Processing complete"})
REJECTED = json.dumps({"id": SUBMISSION, "status": "Invalid", "message": "Processing complete"})


@dataclass
class Package:
    """The installer package dist.sh makes: its file, the folder of its components.plist, the
    identifier and version it carries, and the installer identity that signs it."""
    name: str
    folder: Path
    identifier: str
    version: str
    installer: str


def package_plan(app, out, product, package, notary):
    path = f"{out}/{package.name}"
    stage = f"{path}.stage"
    component = f"{out}/{package.name.removesuffix('.pkg')}-component.pkg"
    signing = ["--sign", package.installer, "--timestamp"] if package.installer else []
    commands = [
        ["rm", "-rf", stage, component, path, f"{path}.sha256"],
        ["mkdir", stage],
        ["ditto", app, f"{stage}/{product}.app"],
        ["pkgbuild", "--root", stage, "--component-plist", f"{package.folder}/components.plist",
         "--identifier", package.identifier, "--version", package.version, "--install-location",
         "/Applications", component],
        ["rm", "-rf", stage],
        ["productbuild", "--package", component, *signing, path],
        ["rm", "-f", component],
    ]
    if package.installer and notary is not None:
        commands += [
            ["xcrun", "notarytool", "submit", path, "--wait", "--output-format", "json", *notary],
            ["xcrun", "stapler", "staple", path],
            ["xcrun", "stapler", "validate", path],
            ["spctl", "--assess", "--type", "install", "-vv", path],
        ]
    return commands + [["cd", out, "&&", "shasum", "-a", "256", package.name, ">",
                        f"{package.name}.sha256"]]


def plan(app, out, product, image, identity, notary, package=None):
    """The commands dist.sh runs, in order, the package's last when `package` is given. `notary`
    is the credentials' arguments, or None when nothing is submitted."""
    path = f"{out}/{image}"
    stage, mount = f"{path}.stage", f"{path}.mount"
    signing = ["--timestamp", "--sign", identity] if identity else ["--sign", "-"]
    commands = [
        ["codesign", "--verify", "--strict", "--verbose=2", app],
        ["rm", "-rf", stage, path, f"{path}.sha256"],
        ["mkdir", stage],
        ["ditto", app, f"{stage}/{product}.app"],
        ["ln", "-s", "/Applications", f"{stage}/Applications"],
        ["hdiutil", "create", "-volname", product, "-srcfolder", stage, "-fs", "HFS+", "-format",
         "ULFO", "-ov", path],
        ["rm", "-rf", stage],
        ["codesign", "--force", *signing, path],
    ]
    if notary is not None:
        commands += [
            ["xcrun", "notarytool", "submit", path, "--wait", "--output-format", "json", *notary],
            ["xcrun", "stapler", "staple", path],
            ["xcrun", "stapler", "validate", path],
            ["spctl", "--assess", "--type", "open", "--context", "context:primary-signature",
             "-vv", path],
            ["mkdir", mount],
            ["hdiutil", "attach", "-nobrowse", "-readonly", "-noautoopen", "-mountpoint", mount,
             path],
            ["spctl", "--assess", "--type", "execute", "-vv", f"{mount}/{product}.app"],
            ["hdiutil", "detach", mount],
            ["rmdir", mount],
        ]
    commands.append(["cd", out, "&&", "shasum", "-a", "256", image, ">", f"{image}.sha256"])
    if package is not None:
        commands += package_plan(app, out, product, package, notary)
    return commands


def stand_in_calls(commands):
    """What the stand-ins log for `commands`: the tools' own calls, in order."""
    calls = []
    for command in commands:
        if command[0] == "cd":
            calls.append(command[3:-2])
        elif command[0] in STAND_INS:
            calls.append(command)
    return calls


class DiskImageTest(unittest.TestCase):
    def setUp(self):
        self.fresh()

    def fresh(self):
        """A new scratch folder with an app bundle and an API key file, for each case."""
        self.scratch = Path(tempfile.mkdtemp(prefix="mt-dist-"))
        self.addCleanup(shutil.rmtree, self.scratch)
        self.key = self.scratch / f"AuthKey_{KEY_ID}.p8"
        self.key.write_text("-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n")
        # A bundle with a space in its folder's name, as a build may have.
        self.app = self.scratch / "build dir" / "marvek-tolin-desktop.app"
        (self.app / "Contents" / "MacOS").mkdir(parents=True)
        (self.app / "Contents" / "MacOS" / "marvek-tolin-desktop").write_text("executable")
        (self.app / "Contents" / "Info.plist").write_text("<plist/>")
        self.out = self.scratch / "dist"

    def credentials(self, kind):
        """The environment for no credentials, a keychain profile or an API key, and the notary
        arguments dist.sh should pass for it, unmasked."""
        if kind == "profile":
            return {"MT_NOTARY_PROFILE": PROFILE}, ["--keychain-profile", PROFILE]
        if kind == "api_key":
            return ({"MT_NOTARY_KEY": str(self.key), "MT_NOTARY_KEY_ID": KEY_ID,
                     "MT_NOTARY_ISSUER": ISSUER},
                    ["--key", str(self.key), "--key-id", KEY_ID, "--issuer", ISSUER])
        return {}, None

    def secrets(self):
        return [PROFILE, str(self.key), KEY_ID, ISSUER]

    def folder(self, identity, product=PRODUCT, version="1.0.0", installer=""):
        folder = self.scratch / "macos"
        made = generate(folder, APP_ID, team=TEAM if identity else "", identity=identity,
                        product=product, version=version, installer=installer)
        self.assertEqual(made.returncode, 0, made.stderr)
        return folder

    def package(self, folder, version="1.0.0", installer=""):
        return Package(f"marvek-tolin-desktop-{version}.pkg", folder, APP_ID, version, installer)

    def dist(self, folder, environment, dry_run=False, tools=None):
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith("MT_NOTARY_")} | environment
        if dry_run:
            environment["MT_DIST_DRY_RUN"] = "1"
        if tools:
            environment["PATH"] = f"{tools}:{environment['PATH']}"
            environment["FAKE"] = str(tools.parent)
        return subprocess.run(["sh", str(folder / "dist.sh"), str(self.app), str(self.out)],
                              capture_output=True, text=True, timeout=60, env=environment)

    def stand_ins(self, answers):
        fake = self.scratch / "fake"
        tools = fake / "bin"
        tools.mkdir(parents=True)
        for tool in STAND_INS + WAITS:
            (tools / tool).symlink_to(STAND_IN)
        (fake / "answers.json").write_text(json.dumps(answers))
        (fake / "log").write_text("")
        return tools

    def calls(self, tools):
        return [json.loads(line) for line in (tools.parent / "log").read_text().splitlines()]

    def assert_no_secret(self, text):
        for secret in self.secrets():
            self.assertNotIn(secret, text)

    def test_dry_run_prints_each_command(self):
        for name, folder_settings, kind, product, image in [
            ("build folder, no credentials", None, "none", PRODUCT,
             f"Marvek-Tolin-{BUILD_VERSION}.dmg"),
            ("identity, no credentials", dict(identity=IDENTITY, product="Fern & <Moss>",
                                              version="2.10.3"),
             "none", "Fern & <Moss>", "Fern-Moss-2.10.3.dmg"),
            ("ad hoc, no credentials", dict(identity=""), "none", PRODUCT, "Marvek-Tolin-1.0.0.dmg"),
            ("identity, API key", dict(identity=IDENTITY), "api_key", PRODUCT,
             "Marvek-Tolin-1.0.0.dmg"),
            ("identity, keychain profile", dict(identity=IDENTITY, version="3.0.1"), "profile",
             PRODUCT, "Marvek-Tolin-3.0.1.dmg"),
            ("identity and installer, no credentials", dict(identity=IDENTITY, installer=INSTALLER),
             "none", PRODUCT, "Marvek-Tolin-1.0.0.dmg"),
            ("identity and installer, API key", dict(identity=IDENTITY, installer=INSTALLER),
             "api_key", PRODUCT, "Marvek-Tolin-1.0.0.dmg"),
        ]:
            with self.subTest(name):
                if folder_settings is None:
                    folder, identity = MACOS_DIR, BUILD_IDENTITY
                    package = Package(f"marvek-tolin-desktop-{BUILD_VERSION}.pkg", MACOS_DIR,
                                      BUILD_APP_ID, BUILD_VERSION, BUILD_INSTALLER)
                else:
                    folder, identity = self.folder(**folder_settings), folder_settings["identity"]
                    package = self.package(folder, folder_settings.get("version", "1.0.0"),
                                           folder_settings.get("installer", ""))
                environment, notary = self.credentials(kind)
                masked = None if notary is None else [
                    "***" if word in self.secrets() else word for word in notary]
                run = self.dist(folder, environment, dry_run=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual([shlex.split(line) for line in run.stdout.splitlines()],
                                 plan(str(self.app), str(self.out), product, image, identity,
                                      masked, package))
                self.assert_no_secret(run.stdout + run.stderr)
                self.assertFalse(self.out.exists(), "a dry run makes nothing")
                # The image's line, then the package's.
                said = run.stderr.splitlines()
                if notary is None:
                    self.assertEqual(len(said), 2, run.stderr)
                    self.assertIn("ad hoc" if not identity else "no notary credentials", said[0])
                self.assertIn(f"{package.name}: " + (
                    "unsigned, as no installer identity is set (MARVEK_INSTALLER_IDENTITY)"
                    if not package.installer else "signed; no notary credentials"
                    if notary is None else "signed, notarized, stapled and checked"), said[-1])

    def test_accepted_image_is_stapled_checked_and_summed(self):
        for kind in ("api_key", "profile"):
            with self.subTest(kind):
                self.fresh()
                tools = self.stand_ins({"submit": ACCEPTED})
                environment, notary = self.credentials(kind)
                folder = self.folder(IDENTITY, installer=INSTALLER)
                package = self.package(folder, installer=INSTALLER)
                run = self.dist(folder, environment, tools=tools)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                image = "Marvek-Tolin-1.0.0.dmg"
                self.assertEqual(self.calls(tools), stand_in_calls(
                    plan(str(self.app), str(self.out), PRODUCT, image, IDENTITY, notary, package)))
                self.assert_no_secret(run.stdout + run.stderr)
                self.assertIn(SUBMISSION, run.stderr)
                self.check_image(tools, image, package.name)
                for made in (image, package.name):
                    self.assertTrue((self.out / made).read_bytes().endswith(b"stapled ticket\n"))

    def test_without_credentials_stops_after_the_signed_image(self):
        for name, identity in [("identity", IDENTITY), ("ad hoc", "")]:
            with self.subTest(name):
                self.fresh()
                tools = self.stand_ins({})
                folder = self.folder(identity)
                package = self.package(folder)
                run = self.dist(folder, {}, tools=tools)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                image = "Marvek-Tolin-1.0.0.dmg"
                self.assertEqual(self.calls(tools), stand_in_calls(
                    plan(str(self.app), str(self.out), PRODUCT, image, identity, None, package)))
                # Besides the commands it shows, a line each says why the image and the package
                # stopped where they did.
                said = [line for line in run.stderr.splitlines() if not line.startswith("+ ")]
                self.assertEqual(len(said), 2, run.stderr)
                self.assertIn("not submitted for notarization" if not identity
                              else "no notary credentials", said[0])
                self.assertIn("unsigned, as no installer identity is set", said[1])
                self.check_image(tools, image, package.name)

    def check_image(self, tools, image, package):
        """The image was made from the app under the product's name and the link to
        /Applications, the package's payload from the same bundle alone, the working folders are
        gone, and each sum checks its final file."""
        bundle = [f"{PRODUCT}.app", f"{PRODUCT}.app/Contents",
                  f"{PRODUCT}.app/Contents/Info.plist", f"{PRODUCT}.app/Contents/MacOS",
                  f"{PRODUCT}.app/Contents/MacOS/marvek-tolin-desktop"]
        staged = (tools.parent / "staged").read_text().splitlines()
        self.assertEqual(staged, sorted(["Applications -> /Applications", *bundle]))
        self.assertEqual((tools.parent / "packaged").read_text().splitlines(), sorted(bundle))
        self.assertEqual(sorted(path.name for path in self.out.iterdir()),
                         sorted([image, f"{image}.sha256", package, f"{package}.sha256"]))
        for made in (image, package):
            checked = subprocess.run(["sha256sum", "-c", f"{made}.sha256"], cwd=self.out,
                                     capture_output=True, text=True)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
            self.assertEqual(checked.stdout, f"{made}: OK\n")

    def test_busy_image_making_is_tried_three_times(self):
        for failures, status, attempts in [(1, 0, 2), (2, 0, 3), (3, 1, 3)]:
            with self.subTest(failures=failures):
                self.fresh()
                create = stand_in_calls(plan(str(self.app), str(self.out), PRODUCT,
                                             "Marvek-Tolin-1.0.0.dmg", "", None))[2]
                self.assertEqual(create[:2], ["hdiutil", "create"])
                calls = [create] + [["sleep", "5"], create] * (attempts - 1)
                tools = self.stand_ins({"create_failures": failures})
                run = self.dist(self.folder(""), {}, tools=tools)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                made = [call for call in self.calls(tools)
                        if call[0] == "sleep" or call[:2] == ["hdiutil", "create"]]
                self.assertEqual(made, calls)
                signed = any(call[:2] == ["codesign", "--force"] for call in self.calls(tools))
                self.assertEqual(signed, status == 0)

    def test_refused_image_fails_unstapled(self):
        for name, answers, shown in [
            ("rejected", {"submit": REJECTED}, SUBMISSION),
            ("rejected with a failing status", {"submit": REJECTED, "submit_status": 1},
             SUBMISSION),
            ("accepted with a failing status", {"submit": ACCEPTED, "submit_status": 1},
             SUBMISSION),
            ("no submission", {"submit": "Error: HTTP status code: 401. Unable to authenticate.",
                               "submit_status": 69}, "HTTP status code: 401"),
            ("unreadable answer", {"submit": '{"id": 7, "status": "Accepted"}'}, "failed"),
        ]:
            with self.subTest(name):
                self.fresh()
                tools = self.stand_ins(answers)
                environment, notary = self.credentials("api_key")
                run = self.dist(self.folder(IDENTITY), environment, tools=tools)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertIn(shown, run.stderr)
                self.assert_no_secret(run.stdout + run.stderr)
                submitted = stand_in_calls(plan(str(self.app), str(self.out), PRODUCT,
                                                "Marvek-Tolin-1.0.0.dmg", IDENTITY, notary))[:5]
                calls = self.calls(tools)
                self.assertEqual(calls[:5], submitted)
                if shown == SUBMISSION:
                    # The notary's log, fetched with the same credentials, follows the id.
                    self.assertEqual(calls[5:], [["xcrun", "notarytool", "log", SUBMISSION,
                                                  *notary]])
                    self.assertIn("secure timestamp", run.stderr)
                else:
                    self.assertEqual(calls[5:], [])
                self.assertFalse(any(call[:2] == ["xcrun", "stapler"] for call in calls))
                self.assertFalse((self.out / "Marvek-Tolin-1.0.0.dmg.sha256").exists())

    def test_app_refused_by_gatekeeper_fails_with_the_image_let_go(self):
        tools = self.stand_ins({"submit": ACCEPTED, "execute_status": 3})
        environment, notary = self.credentials("profile")
        run = self.dist(self.folder(IDENTITY), environment, tools=tools)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("Gatekeeper refuses", run.stderr)
        image = "Marvek-Tolin-1.0.0.dmg"
        self.assertEqual(self.calls(tools), stand_in_calls(
            plan(str(self.app), str(self.out), PRODUCT, image, IDENTITY, notary)[:-1]))
        self.assertEqual([path.name for path in self.out.iterdir()], [image])

    def test_package_refused_by_gatekeeper_fails_unsummed(self):
        tools = self.stand_ins({"submit": ACCEPTED, "install_status": 3})
        environment, notary = self.credentials("profile")
        folder = self.folder(IDENTITY, installer=INSTALLER)
        package = self.package(folder, installer=INSTALLER)
        run = self.dist(folder, environment, tools=tools)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn(f"Gatekeeper refuses {package.name}", run.stderr)
        self.assertEqual(self.calls(tools), stand_in_calls(
            plan(str(self.app), str(self.out), PRODUCT, "Marvek-Tolin-1.0.0.dmg", IDENTITY, notary,
                 package)[:-1]))
        self.assertFalse((self.out / f"{package.name}.sha256").exists())

    def test_settings_it_cannot_use_stop_it_before_any_tool(self):
        for name, identity, environment, arguments, status, message in [
            ("ad hoc with credentials", "", "api_key", None, 1, "MARVEK_SIGNING_IDENTITY"),
            ("profile and key", IDENTITY, "both", None, 2, "not both"),
            ("key without its issuer", IDENTITY, "no_issuer", None, 2, "MT_NOTARY_ISSUER"),
            ("key file missing", IDENTITY, "no_key_file", None, 2, "MT_NOTARY_KEY names no file"),
            ("no such bundle", IDENTITY, "api_key", ["missing.app", "dist"], 1, "no such app"),
            ("one argument", IDENTITY, "api_key", ["dist"], 2, "usage"),
        ]:
            with self.subTest(name):
                self.fresh()
                values, _ = self.credentials("api_key")
                if environment == "both":
                    values["MT_NOTARY_PROFILE"] = PROFILE
                elif environment == "no_issuer":
                    del values["MT_NOTARY_ISSUER"]
                elif environment == "no_key_file":
                    self.key.unlink()
                tools = self.stand_ins({"submit": ACCEPTED})
                folder = self.folder(identity)
                command = ["sh", str(folder / "dist.sh"),
                           *(arguments or [str(self.app), str(self.out)])]
                run = subprocess.run(
                    command, cwd=self.scratch, capture_output=True, text=True, timeout=60,
                    env=os.environ | values | {"PATH": f"{tools}:{os.environ['PATH']}",
                                               "FAKE": str(tools.parent)})
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertIn(message, run.stderr)
                self.assert_no_secret(run.stdout + run.stderr)
                self.assertEqual(self.calls(tools), [])
                self.assertFalse((self.scratch / "dist").exists())

    def test_image_name_and_bundle_name_come_from_the_product(self):
        for product, version, image in [
            ("Marvek Tolin", "1.0.0", "Marvek-Tolin-1.0.0.dmg"),
            ("Fern & <Moss>", "2.10.3", "Fern-Moss-2.10.3.dmg"),
            ("(Desk) 7", "1.2.0-rc.1", "Desk-7-1.2.0-rc.1.dmg"),
        ]:
            with self.subTest(product):
                run = self.dist(self.folder(IDENTITY, product, version), {}, dry_run=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                commands = [shlex.split(line) for line in run.stdout.splitlines()]
                self.assertEqual(commands[5][-1], f"{self.out}/{image}")
                self.assertEqual(commands[5][2:4], ["-volname", product])
                self.assertEqual(commands[3][-1], f"{self.out}/{image}.stage/{product}.app")

        for name, product in [("slash", "Fern/Moss"), ("colon", "Fern:Moss"),
                              ("leading dot", ".Fern"), ("empty", "")]:
            with self.subTest(name):
                folder = self.scratch / name
                made = generate(folder, "org.example.desktop", product=product)
                self.assertNotEqual(made.returncode, 0)
                self.assertIn("cannot name a file", made.stderr)
                self.assertFalse((folder / "dist.sh").exists())


if __name__ == "__main__":
    unittest.main()
