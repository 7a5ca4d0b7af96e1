"""Runs the bundled app on a Mac against a local https page and checks what the page saw.

Usage: smoke.py APP.app CERT KEY SCREENSHOT

Checks: the app comes to the front; the window is on screen (pixels of the page's colour in a
screenshot, told apart from a screenshot that cannot show windows at all); through the
accessibility interface, its title, that it starts zoomed to the screen's visible area, that
Window > Zoom restores it to its defined size where the system centred it, its title bar below the
menu bar and not fitted to the screen otherwise, and its minimum size; the page
is laid out at zoom 1.25, a made-up command is refused with its message, and which transport the
bridge can use. Camera and microphone are granted to the app's own page without a question where
the machine has devices and lets the app use them; otherwise the result is printed, not failed.
While it runs, the app is launched again, with `open -n` and from its executable: each second
process must end at once, with status 0 where it can be told and the one line saying that the app
is already running, leaving the first process with its one window; which app is frontmost
afterwards is printed. The app must end with status 0 both after Quit and after Command-W closes
its window. Last, the app is started with its server down: the window must show the host's own
page (the near-black page with light text on a screenshot), and once the server is up the page
must arrive by itself within 40 seconds, with the bridge; going back in the history from it must
show the application's page again, never the host's. Then the page's dialogs: a confirm shows as
a sheet, answered with Return, and the page gets true; a page behind HTTP Basic authentication
asks for the user name and password in a sheet, typed in, and the page arrives.
"""

import base64
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "demo"))

from launch_checks import second_launch_failures  # noqa: E402
from screen_checks import (bmp_samples, host_page_in_screenshot, screen_failures,  # noqa: E402
                           window_failures)
from server import DemoServer  # noqa: E402

PORT = 47443
IDENTIFIER = "com.marvektolin.smoke.desktop"
PAGE_COLOUR = (0x2A, 0x7F, 0x62)
TITLE = "MARVEK TOLIN"
CONTENT = (1728, 1080)
MIN_CONTENT = (1120, 720)
ZOOM = 1.25

# JavaScript for Automation: System Events for the app's process and window, AppKit for the
# screen. Each prints one JSON value.
PROCESS = ("const events = Application('System Events');"
           f"const process = events.applicationProcesses.whose({{bundleIdentifier: '{IDENTIFIER}'}})[0];")
FRONTMOST = ("const events = Application('System Events');"
             "JSON.stringify(events.applicationProcesses.whose({frontmost: true})[0]"
             ".bundleIdentifier())")
WINDOW = PROCESS + ("const w = process.windows[0];"
                    "JSON.stringify({title: w.name(), frame: w.position().concat(w.size())})")
SCREEN = ("ObjC.import('AppKit'); const s = $.NSScreen.mainScreen;"
          "const r = (f) => [f.origin.x, f.origin.y, f.size.width, f.size.height];"
          "JSON.stringify({frame: r(s.frame), visible: r(s.visibleFrame)})")
ZOOM_ITEM = PROCESS + ("process.menuBars[0].menuBarItems.byName('Window').menus[0]"
                       ".menuItems.byName('Zoom').click(); JSON.stringify(true)")
TOO_SMALL = PROCESS + "process.windows[0].size = [400, 300]; JSON.stringify(true)"
SHEETS = PROCESS + "JSON.stringify(process.windows[0].sheets.length)"
USER, PASSWORD = "clerk", "s3cret word"
DIALOGS_PAGE = b"""<!doctype html><meta charset=utf-8><title>dialogs</title>
<script>
  const report = (details) => fetch('/__report', {method: 'POST',
    headers: {'content-type': 'application/json'}, body: JSON.stringify(details)});
  window.addEventListener('load', async () => {
    await report({page: 'dialogs-asking'});
    const confirmed = confirm('Delete this record?');
    await report({page: 'dialogs', confirmed});
    location.href = '/protected/';
  });
</script>"""
SIGNED_IN_PAGE = (b"<!doctype html><meta charset=utf-8><title>records</title><script>"
                  b"fetch('/__report', {method: 'POST', headers: {'content-type': "
                  b"'application/json'}, body: JSON.stringify({page: 'signed-in'})})</script>")
# Every process of the app, as [process identifier, number of windows].
PROCESSES = ("const events = Application('System Events');"
             f"const found = events.applicationProcesses.whose({{bundleIdentifier: '{IDENTIFIER}'}})();"
             "JSON.stringify(found.map((p) => [p.unixId(), p.windows.length]))")
QUIT = f'tell application id "{IDENTIFIER}" to quit'
# A second launch waits this long to end; handing over takes a moment.
SECOND_LAUNCH_TIMEOUT = 30
# The host's own page, shown when the application can't be reached.
HOST_PAGE_BACKGROUND = (0x04, 0x06, 0x0A)
# Points below the window's top that hold its title bar, with room to spare: its title may be
# light text too.
TITLE_BAR = 40
# How long the host's page may take to show, and the page to arrive once its server is up: the
# host tries again at most 30 s after its last attempt.
HOST_PAGE_TIMEOUT = 30
RECOVERY_TIMEOUT = 40
# Going back from the page that arrived shows it again well within the schedule's first step.
GOING_BACK_TIMEOUT = 8


def jxa(script):
    run = subprocess.run(["osascript", "-l", "JavaScript", "-e", script], capture_output=True,
                         text=True, timeout=30)
    if run.returncode != 0:
        raise RuntimeError(run.stderr.strip() or f"osascript exited {run.returncode}")
    return json.loads(run.stdout)


def screenshot(path):
    subprocess.run(["screencapture", "-x", "-t", "bmp", str(path)], check=True, timeout=30)
    return bmp_samples(path)


def bring_to_front():
    """Activates the app and waits until it is frontmost: on macOS 14 and later an app started by
    a background process may stay behind, and keystrokes would go to another one."""
    subprocess.run(["osascript", "-e", f'tell application id "{IDENTIFIER}" to activate'],
                   check=False, timeout=30)
    front = None
    for _ in range(20):
        front = frontmost()
        if front == IDENTIFIER:
            return []
        time.sleep(0.5)
    return [f"the app never came to the front; the frontmost app is {front}"]


def app_processes(first=None):
    """The app's processes; given the first one's identifier, once System Events, which may lag
    behind a process that has just ended, lists no other (for up to five seconds)."""
    processes = {pid: windows for pid, windows in jxa(PROCESSES)}
    for _ in range(10 if first is not None else 0):
        if set(processes) <= {first}:
            break
        time.sleep(0.5)
        processes = {pid: windows for pid, windows in jxa(PROCESSES)}
    return processes


def frontmost():
    try:
        return jxa(FRONTMOST)
    except RuntimeError as error:
        return f"unknown ({error})"


def end_stray_processes(first):
    """Ends what a second launch that never ended left running: those processes were started
    here, and would hold up the runner."""
    for pid in set(app_processes()) - {first}:
        os.kill(pid, signal.SIGKILL)


def launch_with_open(app, first):
    """`open -n` starts a new process of the bundle; with -W it returns once that has ended, but
    it cannot tell its exit status."""
    with tempfile.TemporaryDirectory() as folder:
        stderr_path = Path(folder) / "stderr.txt"
        try:
            opened = subprocess.run(["open", "-n", "-W", "--stderr", str(stderr_path), app],
                                    capture_output=True, text=True,
                                    timeout=SECOND_LAUNCH_TIMEOUT)
            ended = True
        except subprocess.TimeoutExpired:
            opened, ended = None, False
        try:
            processes = app_processes(first if ended else None)
        finally:
            if not ended:
                end_stray_processes(first)
        stderr = stderr_path.read_text() if stderr_path.exists() else ""
    failures = []
    if opened is not None and opened.returncode != 0:
        failures.append(f"open -n: open failed with status {opened.returncode}: "
                        f"{opened.stderr.strip()}")
    return failures + second_launch_failures("open -n", ended, None, stderr, processes, first)


def launch_executable(app, first):
    """The bundle's executable started directly: no launch service stands between, and its exit
    status can be read."""
    executable = Path(app) / "Contents" / "MacOS" / Path(app).stem
    second = subprocess.Popen([str(executable)], stderr=subprocess.PIPE, text=True)
    try:
        _, stderr = second.communicate(timeout=SECOND_LAUNCH_TIMEOUT)
        ended = True
    except subprocess.TimeoutExpired:
        ended = False
    try:
        processes = app_processes(first if ended else None)
    finally:
        if not ended:
            second.kill()
            _, stderr = second.communicate()
    return second_launch_failures("the executable", ended, second.returncode, stderr, processes,
                                  first)


def check_second_launch(app, first):
    failures = []
    for how, launch in [("open -n", launch_with_open), ("the executable", launch_executable)]:
        # From another app, so that the line below tells whether the hand-over brought this one
        # forward; the runner may refuse a background process either activation.
        subprocess.run(["osascript", "-e", 'tell application "Finder" to activate'], check=False,
                       timeout=30)
        try:
            failures += launch(app, first)
        except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired) as error:
            failures.append(f"{how}: the app's processes cannot be read: {error}")
        print(f"frontmost after a second launch with {how}: {frontmost()}")
    return failures


def settled_window(action=None):
    """The window's title and frame once it stops changing, after `action` if one is given."""
    if action:
        jxa(action)
    state = jxa(WINDOW)
    for _ in range(10):
        time.sleep(0.5)
        again = jxa(WINDOW)
        if again == state:
            return state
        state = again
    return state


def check_window(seen):
    try:
        screen = jxa(SCREEN)
        zoomed = settled_window()
        states = {"zoomed": zoomed, "restored": settled_window(ZOOM_ITEM),
                  "shrunk": settled_window(TOO_SMALL)}
    except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired) as error:
        return [f"the window cannot be read through the accessibility interface: {error}"]
    print(f"screen: {screen}")
    print(f"window: {json.dumps(states)}")
    # The page measured the zoomed content area in its own pixels.
    title_bar = zoomed["frame"][3] - round(seen.get("innerHeight", 0) * ZOOM)
    return window_failures(states, screen, TITLE, CONTENT, MIN_CONTENT, title_bar)


def check_page(seen, before, screenshot_path):
    failures = screen_failures(before, screenshot(screenshot_path), PAGE_COLOUR)
    if seen.get("bridge") != "object":
        failures.append(f"no bridge in the page: {seen.get('bridge')}")
    ratio = seen["outerWidth"] / seen["innerWidth"] if seen.get("innerWidth") else 0
    print(f"zoom seen by the page: {ratio:.3f}")
    if abs(ratio - ZOOM) > 0.03:
        failures.append(f"zoom {ratio:.3f}, not {ZOOM}")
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


def run_once(app, server, end, check, front_for_end=False):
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
            failures += bring_to_front()
            failures += check(seen, process.pid)
    finally:
        if front_for_end:
            failures += bring_to_front()
        failures += end_app(process, end)
    return failures


def end_app(process, end):
    """Ends the app with the AppleScript `end` and waits for it; failures, its exit status's
    among them."""
    subprocess.run(["osascript", "-e", end], check=False)
    try:
        status = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return ["the app did not end"]
    return [] if status == 0 else [f"exit status {status}"]


def wait_for_window():
    """Waits until the app has a window, for as long as the host's page may take."""
    deadline = time.monotonic() + HOST_PAGE_TIMEOUT
    while time.monotonic() < deadline:
        try:
            jxa(WINDOW)
            return
        except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired):
            time.sleep(0.5)


def wait_for_host_page(before, screenshot_path):
    """Failures until the window shows the host's page, or those left when time runs out."""
    deadline = time.monotonic() + HOST_PAGE_TIMEOUT
    while True:
        try:
            screen = jxa(SCREEN)
            window = jxa(WINDOW)["frame"]
        except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired) as error:
            failures = [f"the window cannot be read through the accessibility interface: {error}"]
        else:
            screenshot(screenshot_path)
            failures = host_page_in_screenshot(before, screenshot_path, window, screen, TITLE_BAR,
                                               HOST_PAGE_BACKGROUND)
        if not failures or time.monotonic() > deadline:
            return failures
        time.sleep(1)


def check_going_back(server):
    """Failures of the page's going back once after it arrived: whatever the entry before it, the
    application must show again (a new visit), or the page stay where there is none, within the
    first step of the host's schedule; the host's page must never be the end."""
    try:
        seen = server.wait_report(lambda body: body.get("page") == "smoke-back",
                                  timeout=GOING_BACK_TIMEOUT)
    except Exception as error:  # noqa: BLE001 (told as a failure, with what the server saw)
        return [f"going back after the page arrived did not lead to the page again: {error}"]
    print("going back after recovering: " +
          ("the page stayed (no entry before it)" if seen.get("stayed") else
           f"the page arrived again (visit {seen.get('visit')})"))
    return []


def check_unreachable(app, cert, key, before, screenshot_path):
    """The app started while its server is down shows the host's page, then the application's
    page arrives by itself once the server is up; failures."""
    executable = Path(app) / "Contents" / "MacOS" / Path(app).stem
    process = subprocess.Popen([str(executable)])
    server = None
    failures = []
    try:
        # Activating the app by its identifier before it has a window could start another one.
        wait_for_window()
        failures += bring_to_front()
        failures += wait_for_host_page(before, screenshot_path)
        server = DemoServer(PORT, HERE / "site", cert, key).start()
        probe = (HERE / "site" / "back-probe.html").read_bytes()
        server.add_route("/", lambda _request: (200, {"Content-Type": "text/html; charset=utf-8"},
                                                probe))
        back = time.monotonic()
        try:
            seen = server.wait_report(lambda body: body.get("page") == "smoke",
                                      timeout=RECOVERY_TIMEOUT)
        except Exception as error:  # noqa: BLE001 (told as a failure, with what the server saw)
            failures.append(f"the page did not arrive by itself after its server started: {error}")
        else:
            print(f"the page arrived {time.monotonic() - back:.1f} s after its server started")
            if seen.get("bridge") != "object":
                failures.append(f"no bridge in the page that arrived: {seen.get('bridge')}")
            failures += check_going_back(server)
    finally:
        failures += end_app(process, QUIT)
        if server is not None:
            server.stop()
    return failures


def keys(*strokes):
    for stroke in strokes:
        subprocess.run(["osascript", "-e", f'tell application "System Events" to {stroke}'],
                       check=False, timeout=30)


def wait_for_sheet(timeout=30):
    """Whether the window shows a sheet within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            if jxa(SHEETS) > 0:
                return True
        except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired):
            pass
        time.sleep(0.5)
    return False


def check_dialogs(app, server):
    """A confirm answered from the keyboard reaches the page as true; a page behind HTTP Basic
    authentication arrives once the credentials are typed into the sheet; failures."""
    expected = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
    server.add_route("/", lambda _request: (200, {"Content-Type": "text/html; charset=utf-8",
                                                   "Cache-Control": "no-store"}, DIALOGS_PAGE))

    def protected(request):
        if request.headers.get("Authorization") != expected:
            return 401, {"WWW-Authenticate": 'Basic realm="Smoke records"',
                         "Content-Type": "text/plain; charset=utf-8"}, b"sign-in needed\n"
        return 200, {"Content-Type": "text/html; charset=utf-8"}, SIGNED_IN_PAGE
    server.add_route("/protected/", protected)
    executable = Path(app) / "Contents" / "MacOS" / Path(app).stem
    process = subprocess.Popen([str(executable)])
    failures = []
    try:
        server.wait_report(lambda body: body.get("page") == "dialogs-asking", timeout=90)
        failures += bring_to_front()
        if not wait_for_sheet():
            failures.append("the confirm showed no sheet")
        keys("key code 36")
        seen = server.wait_report(lambda body: body.get("page") == "dialogs", timeout=30)
        if seen.get("confirmed") is not True:
            failures.append(f"the confirm answered with Return gave {seen.get('confirmed')!r}")
        if not wait_for_sheet():
            failures.append("HTTP Basic authentication showed no sheet")
        keys(f'keystroke "{USER}"', "key code 48", f'keystroke "{PASSWORD}"', "key code 36")
        server.wait_report(lambda body: body.get("page") == "signed-in", timeout=30)
    except Exception as error:  # noqa: BLE001 (told as a failure)
        failures.append(f"the dialogs' pages did not report: {error}")
    finally:
        failures += end_app(process, QUIT)
    return failures


def main():
    app, cert, key, screenshot_path = sys.argv[1:5]
    # The screen without the app, to tell a screenshot that shows no windows from a missing one.
    before = screenshot(Path(screenshot_path).with_name("smoke-screen-before.bmp"))
    server = DemoServer(PORT, HERE / "site", cert, key).start()
    try:
        failures = run_once(
            app, server, QUIT,
            lambda seen, first: (check_page(seen, before, screenshot_path) + check_window(seen)
                                 + check_media(server) + check_second_launch(app, first)))
        close_window = 'tell application "System Events" to keystroke "w" using command down'
        failures += [f"after Command-W: {failure}"
                     for failure in run_once(app, server, close_window, lambda seen, first: [],
                                             front_for_end=True)]
    finally:
        server.stop()
    unreachable = Path(screenshot_path).with_name("smoke-screen-unreachable.bmp")
    failures += [f"with its server down: {failure}"
                 for failure in check_unreachable(app, cert, key, before, unreachable)]
    server = DemoServer(PORT, HERE / "site", cert, key).start()
    try:
        failures += [f"dialogs: {failure}" for failure in check_dialogs(app, server)]
    finally:
        server.stop()
    for failure in failures:
        print(f"FAIL {failure}")
    print("smoke: " + ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
