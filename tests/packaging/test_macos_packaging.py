"""The macOS packaging files: the ones this build wrote, and the generator and the signing and
checking scripts run again with other settings. codesign and its fellows exist only on a Mac, so
the scripts meet stand-ins that record their arguments or answer in the tools' printed formats."""

import os
import plistlib
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

MACOS_DIR = Path(os.environ["MT_MACOS_DIR"])
GENERATOR = os.environ["MT_MACOS_GENERATOR"]
CMAKE = os.environ["MT_CMAKE"]
BUILD_APP_ID = os.environ["MT_APP_ID"]
BUILD_TEAM_ID = os.environ["MT_TEAM_ID"]
BUILD_IDENTITY = os.environ["MT_SIGNING_IDENTITY"]
BUILD_VERSION = os.environ["MT_VERSION"]

PRODUCT = "Marvek Tolin"
EXECUTABLE = "marvek-tolin-desktop"
TEAM = "AB12CD34EF"

# Written out whole: these are the bytes the executable's __info_plist section carries.
EMBEDDED_PLIST = (
    b'<?xml version="1.0" encoding="UTF-8"?>\n'
    b'<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
    b'"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
    b'<plist version="1.0">\n'
    b"<dict>\n"
    b"\t<key>NSCameraUsageDescription</key>\n"
    b"\t<string>Marvek Tolin requires access to your camera for document verification and desk "
    b"collaboration.</string>\n"
    b"\t<key>NSMicrophoneUsageDescription</key>\n"
    b"\t<string>Marvek Tolin requires access to your microphone for voice queries and desk "
    b"collaboration.</string>\n"
    b"\t<key>CFBundleName</key>\n"
    b"\t<string>Marvek Tolin</string>\n"
    b"\t<key>CFBundleShortVersionString</key>\n"
    b"\t<string>1.0.0</string>\n"
    b"\t<key>CFBundleVersion</key>\n"
    b"\t<string>1.0.0</string>\n"
    b"</dict>\n"
    b"</plist>"
)

ENTITLEMENTS = [
    ("com.apple.security.device.camera", True),
    ("com.apple.security.device.audio-input", True),
    ("com.apple.security.device.microphone", True),
]


def embedded_keys(product, version):
    return [
        ("NSCameraUsageDescription",
         f"{product} requires access to your camera for document verification and desk "
         "collaboration."),
        ("NSMicrophoneUsageDescription",
         f"{product} requires access to your microphone for voice queries and desk "
         "collaboration."),
        ("CFBundleName", product),
        ("CFBundleShortVersionString", version),
        ("CFBundleVersion", version),
    ]


def bundle_keys(product, version, app_id):
    return dict(embedded_keys(product, version)) | {
        "CFBundleIdentifier": app_id,
        "CFBundleExecutable": EXECUTABLE,
        "CFBundleIconFile": "icon.icns",
        "CFBundlePackageType": "APPL",
        "LSMinimumSystemVersion": "11.0",
        "NSHighResolutionCapable": True,
    }


def requirement(app_id, team):
    return (f'designated => identifier "{app_id}" and anchor apple generic'
            " and certificate 1[field.1.2.840.113635.100.6.2.6] /* exists */"
            " and certificate leaf[field.1.2.840.113635.100.6.1.13] /* exists */"
            f' and certificate leaf[subject.OU] = "{team}"\n')


def generate(folder, app_id, team="", identity="", product=PRODUCT, version="1.0.0",
             installer=""):
    return subprocess.run(
        [CMAKE, f"-DOUTPUT_DIR={folder}", f"-DMARVEK_APP_ID={app_id}", f"-DMARVEK_TEAM_ID={team}",
         f"-DMARVEK_SIGNING_IDENTITY={identity}", f"-DMARVEK_INSTALLER_IDENTITY={installer}",
         f"-DPRODUCT_NAME={product}",
         f"-DVERSION={version}", "-P", GENERATOR],
        capture_output=True, text=True, timeout=60)


def write_tool(folder, name, body):
    path = Path(folder) / name
    path.write_text("#!/bin/sh\n" + body)
    path.chmod(0o755)


class MacPackagingTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="mt-macos-"))
        self.addCleanup(shutil.rmtree, self.scratch)

    def check_folder(self, folder, product, version, app_id, team, identity):
        """Checks every generated file in `folder` against the settings it was made with."""
        embedded_bytes = (folder / "embedded-Info.plist").read_bytes()
        embedded = plistlib.loads(embedded_bytes)
        self.assertEqual(list(embedded.items()), embedded_keys(product, version))
        for key in ("NSCameraUsageDescription", "NSMicrophoneUsageDescription"):
            self.assertTrue(embedded[key].startswith(product + " "), embedded[key])
        self.assertTrue(embedded_bytes.endswith(b"</plist>"), "nothing may follow </plist>")

        bundle = plistlib.loads((folder / "Info.plist").read_bytes())
        self.assertEqual(bundle, bundle_keys(product, version, app_id))

        entitlements_text = (folder / "entitlements.plist").read_text()
        entitlements = plistlib.loads(entitlements_text.encode())
        self.assertEqual(list(entitlements.items()), ENTITLEMENTS)
        for comment in re.findall(r"<!--(.*?)-->", entitlements_text, re.S):
            self.assertNotIn("--", comment, "codesign refuses -- inside a comment")

        requirement_file = folder / "requirement.txt"
        if team:
            self.assertEqual(requirement_file.read_text(), requirement(app_id, team))
        else:
            self.assertFalse(requirement_file.exists(),
                             "without a team, codesign's own requirement is the stricter one")

        for script in ("sign.sh", "verify.sh", "dist.sh"):
            path = folder / script
            self.assertTrue(os.access(path, os.X_OK), f"{script} is not executable")
            checked = subprocess.run(["sh", "-n", str(path)], capture_output=True, text=True)
            self.assertEqual(checked.returncode, 0, checked.stderr)

        self.check_signing_command(folder, app_id, team, identity)

    def check_signing_command(self, folder, app_id, team, identity):
        """sign.sh prints in a dry run, and runs otherwise, the same codesign command."""
        work = Path(tempfile.mkdtemp(dir=self.scratch))
        # A path that starts with a dash, with a space: neither may change the command's meaning.
        (work / "-Marvek Tolin.app").mkdir()
        expected = ["codesign", "--force", "--options", "runtime"]
        expected += ["--timestamp"] if identity else []
        expected += ["--pagesize", "16384", "--digest-algorithm=sha256", "--identifier", app_id,
                     "--entitlements", str(folder.resolve() / "entitlements.plist")]
        expected += ["--requirements", "=" + requirement(app_id, team).rstrip("\n")] if team else []
        expected += ["--sign", identity or "-", "./-Marvek Tolin.app"]

        sign = str(folder.resolve() / "sign.sh")
        dry = subprocess.run(["sh", sign, "-Marvek Tolin.app"], cwd=work, capture_output=True,
                             text=True, env=os.environ | {"MT_SIGN_DRY_RUN": "1"}, timeout=30)
        self.assertEqual(dry.returncode, 0, dry.stderr)
        self.assertEqual(shlex.split(dry.stdout), expected)
        self.assertEqual(dry.stdout.count("\n"), 1)

        tools = work / "bin"
        tools.mkdir()
        write_tool(tools, "codesign", 'for a in "$@"; do printf "%s\\0" "$a"; done > "$ARGS_FILE"\n')
        args_file = work / "args"
        run = subprocess.run(
            ["sh", sign, "-Marvek Tolin.app"], cwd=work, capture_output=True, text=True,
            env=os.environ | {"PATH": f"{tools}:{os.environ['PATH']}", "ARGS_FILE": str(args_file)},
            timeout=30)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(args_file.read_bytes().split(b"\0")[:-1],
                         [word.encode() for word in expected[1:]])

    def test_build_folder(self):
        self.assertEqual((MACOS_DIR / "embedded-Info.plist").read_bytes(), EMBEDDED_PLIST)
        self.assertEqual(len(EMBEDDED_PLIST), 656)
        self.check_folder(MACOS_DIR, PRODUCT, BUILD_VERSION, BUILD_APP_ID, BUILD_TEAM_ID,
                          BUILD_IDENTITY)

    def test_generated_with_other_settings(self):
        for name, settings in [
            ("identity_and_team",
             dict(app_id="com.example.viewer.desktop", team=TEAM,
                  identity=f"Developer ID Application: O'Brien & Sons \"$HOME\" ({TEAM})")),
            ("ad_hoc_with_team", dict(app_id="com.example.viewer.desktop", team=TEAM)),
            ("identity_without_team", dict(app_id="org.example.desktop", identity="Apple Dev")),
            ("ad_hoc_without_team", dict(app_id="org.example.desktop")),
            ("other_product",
             dict(app_id="org.example.desktop", product="Fern & <Moss>", version="2.10.3")),
        ]:
            with self.subTest(name):
                folder = self.scratch / name
                made = generate(folder, **settings)
                self.assertEqual(made.returncode, 0, made.stderr)
                self.check_folder(folder, settings.get("product", PRODUCT),
                                  settings.get("version", "1.0.0"), settings["app_id"],
                                  settings.get("team", ""), settings.get("identity", ""))
                if "product" not in settings:
                    self.assertEqual((folder / "embedded-Info.plist").read_bytes(),
                                     EMBEDDED_PLIST)

    def test_generator_checks_the_signing_settings(self):
        for name, settings, message in [
            ("lowercase_team", dict(team="ab12cd34ef"), "MARVEK_TEAM_ID must be"),
            ("dash_identity", dict(identity="-"), "MARVEK_SIGNING_IDENTITY must be"),
            ("spaced_installer", dict(installer=" Developer ID Installer: X"),
             "MARVEK_INSTALLER_IDENTITY must be"),
        ]:
            with self.subTest(name):
                made = generate(self.scratch / name, "org.example.desktop", **settings)
                self.assertNotEqual(made.returncode, 0)
                self.assertIn(message, made.stderr)
                self.assertFalse((self.scratch / name / "sign.sh").exists())

    @unittest.skipUnless(shutil.which("xmllint"), "xmllint is not installed")
    def test_plists_are_well_formed_xml(self):
        for name in ("embedded-Info.plist", "Info.plist", "entitlements.plist", "components.plist"):
            with self.subTest(name):
                checked = subprocess.run(["xmllint", "--noout", "--nonet", str(MACOS_DIR / name)],
                                         capture_output=True, text=True)
                self.assertEqual(checked.returncode, 0, checked.stderr)
                self.assertEqual(checked.stderr, "")


# What the tools print for a good signature of the app in a bundle, in the forms Apple's tools
# print: codesign -d -vvvv on standard error, the entitlements re-serialised with sorted keys, the
# designated requirement in codesign's canonical text.
SIGNATURE_DETAILS = """\
Executable={bundle}/Contents/MacOS/marvek-tolin-desktop
Identifier=com.example.viewer.desktop
Format=app bundle with Mach-O thin (arm64)
CodeDirectory v=20500 size=1398 flags=0x10000(runtime) hashes=33+7 location=embedded
VersionPlatform=1
VersionMin=720896
VersionSDK=917760
Hash type=sha256 size=32
CandidateCDHash sha256=6f1d9a0c5e8f0e7a2b3c4d5e6f708192a3b4c5d6
CandidateCDHashFull sha256=6f1d9a0c5e8f0e7a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192
Hash choices=sha256
CMSDigest=6f1d9a0c5e8f0e7a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192
CMSDigestType=2
Executable Segment base=0
Executable Segment limit=425984
Executable Segment flags=0x1
Page size=16384
CDHash=6f1d9a0c5e8f0e7a2b3c4d5e6f708192a3b4c5d6
Signature size=9043
Authority=Developer ID Application: Example (AB12CD34EF)
Authority=Developer ID Certification Authority
Authority=Apple Root CA
Timestamp=1 Mar 2025 at 10:00:00
Info.plist entries=11
TeamIdentifier=AB12CD34EF
Runtime Version=26.4.0
Sealed Resources version=2 rules=13 files=1
Internal requirements count=1 size=212
"""

SIGNED_ENTITLEMENTS = """\
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>com.apple.security.device.audio-input</key>
	<true/>
	<key>com.apple.security.device.camera</key>
	<true/>
	<key>com.apple.security.device.microphone</key>
	<true/>
</dict>
</plist>
"""

SIGNED_REQUIREMENT = (
    'designated => identifier "com.example.viewer.desktop" and anchor apple generic and '
    "certificate 1[field.1.2.840.113635.100.6.2.6] /* exists */ and "
    "certificate leaf[field.1.2.840.113635.100.6.1.13] /* exists */ and "
    "certificate leaf[subject.OU] = AB12CD34EF\n")

BUILD_VERSION_COMMAND = """\
{binary} (architecture arm64):
Load command 10
      cmd LC_BUILD_VERSION
  cmdsize 32
 platform MACOS
    minos 11.0
      sdk 26.4
   ntools 1
     tool LD
  version 1015.7
"""

LINKED_LIBRARIES = """\
{binary}:
\t/System/Library/Frameworks/AppKit.framework/Versions/C/AppKit (compatibility version 45.0.0, current version 2685.10.110)
\t/System/Library/Frameworks/Foundation.framework/Versions/C/Foundation (compatibility version 300.0.0, current version 4201.0.0)
\t/System/Library/Frameworks/Network.framework/Versions/A/Network (compatibility version 1.0.0, current version 1.0.0)
\t/System/Library/Frameworks/Security.framework/Versions/A/Security (compatibility version 1.0.0, current version 61901.0.87)
\t/System/Library/Frameworks/WebKit.framework/Versions/A/WebKit (compatibility version 1.0.0, current version 622.1.22)
\t/usr/lib/libc++.1.dylib (compatibility version 1.0.0, current version 2000.63.0)
\t/usr/lib/libSystem.B.dylib (compatibility version 1.0.0, current version 1356.0.0)
\t/usr/lib/libobjc.A.dylib (compatibility version 1.0.0, current version 228.0.0)
"""

FAKE_TOOL = """\
tool=${0##*/}
{
  printf '%s' "$tool"
  for a in "$@"; do printf ' [%s]' "$a"; done
  echo
} >> "$FAKE/log"
case "$tool $*" in
  "codesign -d -vvvvvv "*) cat "$FAKE/details" >&2 ;;
  "codesign -d --entitlements - --xml "*) cat "$FAKE/entitlements" ;;
  "codesign -d -r- "*) echo "Executable=$3" >&2; cat "$FAKE/requirement" ;;
  "lipo -archs "*) cat "$FAKE/archs" ;;
  "vtool -show-build "* | "otool -l "*) cat "$FAKE/build" ;;
  "otool -L "*) cat "$FAKE/libraries" ;;
  *) echo "unexpected: $0 $*" >&2; exit 64 ;;
esac
"""


CHECKS = ["identifier", "CodeDirectory version", "hardened runtime flag 0x10000", "hash type",
          "hash choices", "page size", "hardened runtime version", "Info.plist bound",
          "entitlements", "designated requirement", "architectures", "minimum macOS", "SDK",
          "embedded Info.plist", "linked libraries"]

CPU_TYPE_ARM64 = 0x0100000C
CPU_TYPE_X86_64 = 0x01000007


def macho(segments, cputype=CPU_TYPE_ARM64):
    """A 64-bit Mach-O file with the given segments, each a list of (section, bytes)."""
    commands_size = sum(72 + 80 * len(sections) for _, sections in segments)
    header = struct.pack("<IIIIIIII", 0xFEEDFACF, cputype, 0, 2, len(segments), commands_size, 0,
                         0)
    commands, data = b"", b""
    offset = 32 + commands_size
    for segment, sections in segments:
        headers = b""
        for section, content in sections:
            headers += struct.pack("<16s16sQQIIIIIIII", section.encode(), segment.encode(), 0,
                                   len(content), offset + len(data), 0, 0, 0, 0, 0, 0, 0)
            data += content
        commands += struct.pack("<II16sQQQQIIII", 0x19, 72 + 80 * len(sections), segment.encode(),
                                0, 0, 0, 0, 7, 5, len(sections), 0) + headers
    return header + commands + data


def universal(slices):
    """A universal file of (cputype, thin file) slices, each at a 16 KB boundary."""
    header = struct.pack(">II", 0xCAFEBABE, len(slices))
    body, offset = b"", 16384
    for cputype, thin in slices:
        header += struct.pack(">IIIII", cputype, 0, offset + len(body), len(thin), 14)
        body += thin + b"\0" * (-len(thin) % 16384)
    return header + b"\0" * (16384 - len(header)) + body


def app_binary(plist=EMBEDDED_PLIST):
    return macho([("__PAGEZERO", []),
                  ("__TEXT", [("__text", b"\x1f\x20\x03\xd5" * 8), ("__info_plist", plist)]),
                  ("__DATA", [("__data", b"\1" * 16)])])


class VerifyScriptTest(unittest.TestCase):
    """verify.sh against the tools' printed formats, good and with one thing wrong at a time."""

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="mt-verify-"))
        self.addCleanup(shutil.rmtree, self.scratch)

    def verify(self, team, changes=(), minimum_tool="vtool"):
        folder = self.scratch / "macos"
        made = generate(folder, "com.example.viewer.desktop", team=team)
        self.assertEqual(made.returncode, 0, made.stderr)
        bundle = self.scratch / "Example Viewer.app"
        binary = bundle / "Contents" / "MacOS" / EXECUTABLE
        binary.parent.mkdir(parents=True, exist_ok=True)
        fake = self.scratch / "fake"
        fake.mkdir(exist_ok=True)
        answers = {
            "details": SIGNATURE_DETAILS.format(bundle=bundle),
            "entitlements": SIGNED_ENTITLEMENTS,
            "requirement": SIGNED_REQUIREMENT,
            "archs": "arm64\n",
            "build": BUILD_VERSION_COMMAND.format(binary=binary),
            "libraries": LINKED_LIBRARIES.format(binary=binary),
            "binary": app_binary(),
        }
        for answer, old, new in changes:
            self.assertIn(old, answers[answer])
            answers[answer] = answers[answer].replace(old, new)
        binary.write_bytes(answers.pop("binary"))
        for answer, text in answers.items():
            (fake / answer).write_text(text)
        (fake / "log").write_text("")
        tools = fake / "bin"
        shutil.rmtree(tools, ignore_errors=True)
        tools.mkdir()
        for tool in {"codesign", "lipo", "otool", minimum_tool}:
            write_tool(tools, tool, FAKE_TOOL)
        run = subprocess.run(["sh", str(folder / "verify.sh"), str(bundle)], capture_output=True,
                             text=True, timeout=30,
                             env=os.environ | {"PATH": f"{tools}:{os.environ['PATH']}",
                                               "FAKE": str(fake)})
        self.assertNotIn("unexpected:", run.stderr)
        # The architecture and the minimum system are the executable's, not the bundle folder's.
        for line in (fake / "log").read_text().splitlines():
            if not line.startswith("codesign"):
                self.assertTrue(line.endswith(f" [{binary}]"), line)
        return run

    def test_good_signature_passes_every_check(self):
        for name, team, minimum_tool in [("with_team", TEAM, "vtool"),
                                         ("without_team", "", "vtool"),
                                         ("otool_when_no_vtool", TEAM, "otool")]:
            with self.subTest(name):
                run = self.verify(team, minimum_tool=minimum_tool)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertEqual([line.split(":")[0] for line in run.stdout.splitlines()],
                                 [f"ok   {check}" for check in CHECKS], run.stdout)

    def test_each_fault_fails_its_own_check(self):
        for check, change in [
            ("identifier", ("details", "Identifier=com.example.viewer.desktop",
                            "Identifier=marvek-tolin-desktop")),
            ("CodeDirectory version", ("details", "v=20500", "v=20400")),
            ("hardened runtime flag", ("details", "flags=0x10000(runtime)", "flags=0x2(adhoc)")),
            ("hash type", ("details", "Hash type=sha256 size=32", "Hash type=sha1 size=20")),
            ("hash choices", ("details", "Hash choices=sha256", "Hash choices=sha1,sha256")),
            ("page size", ("details", "Page size=16384", "Page size=4096")),
            ("Info.plist bound", ("details", "Info.plist entries=11", "Info.plist=not bound")),
            ("entitlements", ("entitlements",
                              "\t<key>com.apple.security.device.microphone</key>\n\t<true/>\n",
                              "")),
            ("entitlements", ("entitlements", "<dict>\n",
                              "<dict>\n\t<key>com.apple.security.cs.allow-jit</key>\n\t<true/>\n")),
            ("entitlements", ("entitlements",
                              "camera</key>\n\t<true/>", "camera</key>\n\t<false/>")),
            ("designated requirement", ("requirement", "= AB12CD34EF", "= ZZ12CD34EF")),
            ("designated requirement", ("requirement", "and anchor apple generic ", "")),
            ("architectures", ("archs", "arm64", "x86_64 arm64")),
            ("minimum macOS", ("build", "minos 11.0", "minos 12.0")),
            ("SDK", ("build", "sdk 26.4", "sdk 15.5")),
            ("hardened runtime version", ("details", "Runtime Version=26.4.0",
                                          "Runtime Version=15.5.0")),
            ("hardened runtime version", ("details", "Runtime Version=26.4.0\n", "")),
            ("embedded Info.plist", ("binary", b"<string>1.0.0</string>",
                                     b"<string>1.0.1</string>")),
            ("embedded Info.plist", ("binary", b"__info_plist", b"__info_plisT")),
            ("linked libraries", ("libraries", "/usr/lib/libc++.1.dylib",
                                  "/opt/homebrew/opt/openssl@3/lib/libssl.3.dylib")),
            ("linked libraries", ("libraries", "WebKit.framework/Versions/A/WebKit",
                                  "JavaScriptCore.framework/Versions/A/JavaScriptCore")),
        ]:
            with self.subTest(check=check, change=change[2]):
                run = self.verify(TEAM, [change])
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                failed = [line for line in run.stdout.splitlines() if not line.startswith("ok ")]
                self.assertEqual(len(failed), 1, run.stdout)
                self.assertTrue(failed[0].startswith(f"FAIL {check}"), run.stdout)


class MachOSectionTest(unittest.TestCase):
    """The section reader that verify.sh uses, on made-up executables."""

    def read(self, data):
        with tempfile.NamedTemporaryFile() as file:
            file.write(data)
            file.flush()
            return subprocess.run(
                ["python3", str(MACOS_DIR / "macho_section.py"), file.name, "__TEXT",
                 "__info_plist"], capture_output=True, timeout=30)

    def test_reads_the_section_of_a_thin_or_universal_file(self):
        thin = app_binary()
        other = macho([("__TEXT", [("__info_plist", b"<plist>x86</plist>")])], CPU_TYPE_X86_64)
        for name, data in [("thin", thin),
                           ("universal", universal([(CPU_TYPE_X86_64, other),
                                                    (CPU_TYPE_ARM64, thin)]))]:
            with self.subTest(name):
                run = self.read(data)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout, EMBEDDED_PLIST)

    def test_fails_without_the_section(self):
        for name, data, message in [
            ("other segment", macho([("__DATA", [("__info_plist", b"x")])]), b"no __TEXT,__info_plist"),
            ("no such section", macho([("__TEXT", [("__text", b"x")])]), b"no __TEXT,__info_plist"),
            ("not Mach-O", b"#!/bin/sh\nexit 0\n", b"not a 64-bit Mach-O"),
            ("cut short", app_binary()[:-100], b"past the end"),
            ("no arm64 slice", universal([(CPU_TYPE_X86_64, app_binary())]), b"no arm64 slice"),
        ]:
            with self.subTest(name):
                run = self.read(data)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(message, run.stderr)
                self.assertEqual(run.stdout, b"")


if __name__ == "__main__":
    unittest.main()
