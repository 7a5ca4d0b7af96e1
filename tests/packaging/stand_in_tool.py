#!/usr/bin/env python3
"""One stand-in for each of Apple's tools that dist.sh runs (codesign, ditto, hdiutil, pkgbuild,
productbuild, shasum, spctl, xcrun) and for sleep, by the name it is called by. Each call is logged as a JSON list of the tool
and its arguments to $FAKE/log; hdiutil's busy failures, the notary's answers and Gatekeeper's
verdict come from $FAKE/answers.json. What a later step reads is made for real: ditto copies,
hdiutil writes an image file that lists what it was made from (and that list to $FAKE/staged),
pkgbuild a component that lists its root (and that list to $FAKE/packaged), productbuild the
archive from the component,
the stapler adds bytes to the image, shasum sums with sha256sum. sleep returns at once."""

import json
import os
import shutil
import sys
from pathlib import Path

fake = Path(os.environ["FAKE"])
tool = Path(sys.argv[0]).name
args = sys.argv[1:]
with open(fake / "log", "a") as log:
    log.write(json.dumps([tool, *args]) + "\n")
answers = json.loads((fake / "answers.json").read_text())


def calls_so_far(start):
    """How many logged calls, this one included, begin with `start`."""
    calls = [json.loads(line) for line in (fake / "log").read_text().splitlines()]
    return sum(1 for call in calls if call[:len(start)] == start)


def listing(folder):
    """Every path under `folder`, relative to it, a link with its target, without following it."""
    entries = []
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = Path(root) / name
            entry = str(path.relative_to(folder))
            entries.append(f"{entry} -> {os.readlink(path)}" if path.is_symlink() else entry)
    return sorted(entries)


if tool == "ditto":
    shutil.copytree(args[0], args[1], symlinks=True)
elif tool == "hdiutil" and args[0] == "create" and calls_so_far(["hdiutil", "create"]) <= \
        answers.get("create_failures", 0):
    print("hdiutil: create failed - Resource busy", file=sys.stderr)
    sys.exit(1)
elif tool == "hdiutil" and args[0] == "create":
    staged = "\n".join(listing(args[args.index("-srcfolder") + 1])) + "\n"
    (fake / "staged").write_text(staged)
    Path(args[-1]).write_text("image of\n" + staged)
elif tool == "pkgbuild":
    packaged = "\n".join(listing(args[args.index("--root") + 1])) + "\n"
    (fake / "packaged").write_text(packaged)
    Path(args[-1]).write_text("component of\n" + packaged)
elif tool == "productbuild":
    Path(args[-1]).write_text("archive of\n" + Path(args[args.index("--package") + 1]).read_text())
elif tool == "spctl" and "install" in args:
    sys.exit(answers.get("install_status", 0))
elif tool == "xcrun" and args[:2] == ["notarytool", "submit"]:
    print(answers["submit"])
    sys.exit(answers.get("submit_status", 0))
elif tool == "xcrun" and args[:2] == ["notarytool", "log"]:
    print(json.dumps({"jobId": args[2], "status": "Invalid",
                      "issues": [{"severity": "error", "message": "The signature does not "
                                  "include a secure timestamp."}]}))
elif tool == "xcrun" and args[:2] == ["stapler", "staple"]:
    with open(args[2], "ab") as image:
        image.write(b"stapled ticket\n")
elif tool == "spctl" and "execute" in args:
    sys.exit(answers.get("execute_status", 0))
elif tool == "shasum":
    assert args[:2] == ["-a", "256"], args
    os.execvp("sha256sum", ["sha256sum", *args[2:]])
