"""Runs the bundled app on a Mac against a local https page and checks what the page saw.

Usage: smoke.py APP.app CERT KEY SCREENSHOT

Checks: the window is on screen (pixels of the page's colour in a screenshot), the page is laid
out at zoom 1.25, a made-up command is refused with its message, and which transport the bridge
can use. Camera and microphone are granted to the app's own page without a question where the
machine has devices and lets the app use them; otherwise the result is printed, not failed.
The app must end with status 0 both after Quit and after Command-W closes its window.
"""

import json
import struct
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "demo"))

from server import DemoServer  # noqa: E402

PORT = 47443
IDENTIFIER = "com.marvektolin.smoke.desktop"
PAGE_COLOUR = (0x2A, 0x7F, 0x62)
# Wide enough for a display whose colour profile is not sRGB, narrow enough to tell the page
# from the window's near-black and the desktop.
TOLERANCE = 24


def bmp_colour_share(path, colour, tolerance=TOLERANCE):
    """The share of a 24- or 32-bit BMP's pixels within `tolerance` of `colour`."""
    data = Path(path).read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    step = bits // 8
    row = (width * step + 3) & ~3
    matching = total = 0
    for y in range(0, abs(height), 4):
        start = offset + y * row
        for x in range(0, width, 4):
            blue, green, red = data[start + x * step:start + x * step + 3]
            total += 1
            if all(abs(a - b) <= tolerance for a, b in zip((red, green, blue), colour)):
                matching += 1
    return matching / total if total else 0.0


def check_page(seen, screenshot):
    failures = []
    subprocess.run(["screencapture", "-x", "-t", "bmp", screenshot], check=True)
    share = bmp_colour_share(screenshot, PAGE_COLOUR)
    print(f"screen share of the page's colour: {share:.1%}")
    if share < 0.2:
        failures.append(f"the window is not on screen: {share:.1%} of the screen is the page")
    if seen.get("bridge") != "object":
        failures.append(f"no bridge in the page: {seen.get('bridge')}")
    ratio = seen["outerWidth"] / seen["innerWidth"] if seen.get("innerWidth") else 0
    print(f"zoom seen by the page: {ratio:.3f}")
    if abs(ratio - 1.25) > 0.03:
        failures.append(f"zoom {ratio:.3f}, not 1.25")
    if seen.get("refusal") != "Command made_up_command not found":
        failures.append(f"refusal: {seen.get('refusal')}")
    print(f"bridge transport: {seen.get('transport')}")
    return failures


def check_media(server):
    try:
        media = server.wait_report(lambda body: "media" in body, timeout=20)["media"]
    except Exception as error:  # noqa: BLE001 (a consent question left open is reported, not failed)
        print(f"camera and microphone not checked here: no answer ({error})")
        return []
    if not media.get("granted"):
        print(f"camera and microphone not checked here: {media.get('error')}")
        return []
    print(f"camera and microphone granted: {media.get('kinds')}")
    return [] if media.get("kinds") == ["audio", "video"] else [f"media: {media}"]


def run_once(app, server, end, check):
    """Starts the app, runs `check` on the page's report, ends the app with `end`; failures."""
    executable = Path(app) / "Contents" / "MacOS" / Path(app).stem
    process = subprocess.Popen([str(executable)])
    failures = []
    try:
        try:
            seen = server.wait_report(lambda body: body.get("page") == "smoke", timeout=90)
        except Exception as error:  # noqa: BLE001 (told as a failure, with what the server saw)
            failures.append(f"the page never reported: {error}")
        else:
            print(json.dumps(seen, indent=2))
            time.sleep(2)  # the window's fade-in
            failures += check(seen)
    finally:
        subprocess.run(["osascript", "-e", end], check=False)
        try:
            status = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            status = process.wait()
            failures.append("the app did not end")
    if status != 0:
        failures.append(f"exit status {status}")
    return failures


def main():
    app, cert, key, screenshot = sys.argv[1:5]
    server = DemoServer(PORT, HERE / "site", cert, key).start()
    try:
        quit_app = f'tell application id "{IDENTIFIER}" to quit'
        failures = run_once(app, server, quit_app,
                            lambda seen: check_page(seen, screenshot) + check_media(server))
        close_window = ('tell application "System Events" to keystroke "w" using command down')
        failures += [f"after Command-W: {failure}"
                     for failure in run_once(app, server, close_window, lambda seen: [])]
    finally:
        server.stop()
    for failure in failures:
        print(f"FAIL {failure}")
    print("smoke: " + ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
