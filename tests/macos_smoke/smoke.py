"""Runs the bundled app on a Mac against local https pages and checks, case by case, what only
macOS does: the table of cases is smoke_cases.CASES, each case ending in its own PASS or FAIL
line (or NOT AUTOMATED, with the reason), so that one failure hides none of the rest.

Usage: smoke.py APP.app CERT KEY SCREENSHOT MENU_TABLE [STDERR_LOG]

The app is brought forward and ended through System Events, the one application the runner lets
this process send Apple events to besides Finder and Safari: where the system still refuses an
Apple event, a folder is kept from this process, or the screen is too small for what a case
measures, the case prints RUNNER LIMIT with what it would have checked.

MENU_TABLE is the mt-menu-table program, which prints the menu bar the app installs from the
same model the app is built from. The app's standard error, from every launch, goes to
STDERR_LOG (smoke-app-stderr.txt beside the screenshot unless given); the screenshots are
written beside SCREENSHOT.
"""

import base64
import json
import os
import plistlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "demo"))

from launch_checks import second_launch_failures  # noqa: E402
from menu_checks import menu_bar_failures, read_table  # noqa: E402
from runner_limits import (RunnerLimit, folder_names, osascript_failure,  # noqa: E402
                           screen_too_small)
from page_checks import (about_failures, appearance_failures, channel_failures,  # noqa: E402
                         content_processes, download_failures, frame_failures, new_files,
                         reloaded_failures, scheme_failures, wrong_key_failures, zoom_failures)
from screen_checks import (bmp_region, bmp_samples, bmp_size, host_page_in_screenshot,  # noqa: E402
                           near, screen_failures, window_failures)
from smoke_cases import CASES, run_cases  # noqa: E402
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
# Keystrokes for the app in front: Command-Q quits it, Command-W closes its window.
QUIT = 'tell application "System Events" to keystroke "q" using command down'
CLOSE_WINDOW = 'tell application "System Events" to keystroke "w" using command down'
BRING_FORWARD = ('tell application "System Events" to set frontmost of (first application process '
                 f'whose bundle identifier is "{IDENTIFIER}") to true')
SAVED_STATE = Path.home() / "Library" / "Saved Application State" / f"{IDENTIFIER}.savedState"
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


def osascript(*arguments):
    """Runs osascript; its output. Raises RunnerLimit where the system refused the Apple event,
    RuntimeError for any other failure."""
    run = subprocess.run(["osascript", *arguments], capture_output=True, text=True, timeout=30)
    if run.returncode != 0:
        raise osascript_failure(run.stderr, run.returncode)
    return run.stdout


def jxa(script):
    return json.loads(osascript("-l", "JavaScript", "-e", script))


def screenshot(path):
    subprocess.run(["screencapture", "-x", "-t", "bmp", str(path)], check=True, timeout=30)
    return bmp_samples(path)


def bring_to_front():
    """Makes the app's process frontmost through System Events and waits until it is: on macOS
    14 and later an app started by a background process may stay behind, and keystrokes would go
    to another one. An Apple event to the app itself could need a consent no one gives here."""
    try:
        osascript("-e", BRING_FORWARD)
    except RuntimeError as error:
        print(f"bringing the app forward: {error}")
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
        print(f"screen: {screen}")
        # The page measured the zoomed content area in its own pixels.
        title_bar = zoomed["frame"][3] - round(seen.get("innerHeight", 0) * ZOOM)
        too_small = screen_too_small(screen, MIN_CONTENT, title_bar)
        if too_small:
            raise RunnerLimit(too_small)
        states = {"zoomed": zoomed, "restored": settled_window(ZOOM_ITEM),
                  "shrunk": settled_window(TOO_SMALL)}
    except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired) as error:
        return [f"the window cannot be read through the accessibility interface: {error}"]
    print(f"window: {json.dumps(states)}")
    return window_failures(states, screen, TITLE, CONTENT, MIN_CONTENT, title_bar)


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


def end_app(process, end):
    """Ends the app with the keystroke `end` once it is in front, and waits for it; failures,
    its exit status's among them. A keystroke sent while another application is in front would
    go to that one: the app is then ended by a signal, and that is a failure."""
    front = bring_to_front()
    if front:
        process.kill()
        process.wait()
        return front + ["the keystroke that ends it was not sent; it was killed"]
    try:
        osascript("-e", end)
    except RuntimeError as error:
        print(f"ending the app: {error}")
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


def keys(*strokes):
    for stroke in strokes:
        try:
            osascript("-e", f'tell application "System Events" to {stroke}')
        except RuntimeError as error:
            print(f"keystroke {stroke}: {error}")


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


# More of the app read through System Events: its windows' names, whether it is shown, the main
# window's minimised and full-screen states, the static texts of each window that is not the main
# one (the About panel), a click on a menu item, and the Dock's tile for the app.
WINDOW_NAMES = PROCESS + "JSON.stringify(process.windows().map((w) => w.name()))"
VISIBLE = PROCESS + "JSON.stringify(process.visible())"
SHOW = PROCESS + "process.visible = true; JSON.stringify(true)"
MINIMISED = PROCESS + "JSON.stringify(process.windows[0].attributes.byName('AXMinimized').value())"
UNMINIMISE = PROCESS + ("process.windows[0].attributes.byName('AXMinimized').value = false;"
                        "JSON.stringify(true)")
FULL_SCREEN = PROCESS + "JSON.stringify(process.windows[0].attributes.byName('AXFullScreen').value())"
OTHER_TEXTS = PROCESS + (f"const others = process.windows().filter((w) => w.name() !== '{TITLE}');"
                         "JSON.stringify(others.map((w) => w.staticTexts().map((t) => t.value())))")
CLOSE_OTHERS = PROCESS + (f"process.windows().filter((w) => w.name() !== '{TITLE}').forEach((w) =>"
                          " w.buttons.whose({subrole: 'AXCloseButton'})[0].click());"
                          "JSON.stringify(true)")
DOCK_TILE = ("const dock = Application('System Events').processes.byName('Dock');"
             "const tiles = dock.lists[0].uiElements.whose({name: 'Marvek Tolin'})();"
             "JSON.stringify(tiles.map((t) => t.position().concat(t.size())))")


def menu_item_click(menu, item):
    return PROCESS + (f"process.menuBars[0].menuBarItems.byName('{menu}').menus[0]"
                      f".menuItems.byName('{item}').click(); JSON.stringify(true)")


def read_menu(index):
    """The menu at `index` of the menu bar (0 is the Apple menu) opened, so that AppKit validates
    its items, read, and closed."""
    return PROCESS + (
        f"const bar = process.menuBars[0].menuBarItems[{index}];"
        "const attr = (e, n) => { try { return e.attributes.byName(n).value(); } catch (x) { return null; } };"
        "bar.click(); delay(0.5);"
        "const items = bar.menus.length ? bar.menus[0].menuItems() : [];"
        "const read = items.map((i) => ({title: i.name(), enabled: i.enabled(),"
        " key: attr(i, 'AXMenuItemCmdChar'), modifiers: attr(i, 'AXMenuItemCmdModifiers')}));"
        "JSON.stringify({title: bar.name(), enabled: bar.enabled(), items: read})")


MENU_COUNT = PROCESS + "JSON.stringify(process.menuBars[0].menuBarItems.length)"
# A press of the left button at a point of the screen, in points from its top-left, posted as
# the mouse's own events.
CLICK = ("ObjC.import('CoreGraphics');"
         "const post = (type, p) => $.CGEventPost($.kCGHIDEventTap,"
         " $.CGEventCreateMouseEvent(null, type, p, $.kCGMouseButtonLeft));"
         "const p = {{x: {x}, y: {y}}}; post($.kCGEventLeftMouseDown, p); delay(0.05);"
         "post($.kCGEventLeftMouseUp, p); JSON.stringify(true)")
DARK_MODE = ("const prefs = Application('System Events').appearancePreferences;"
             "JSON.stringify(prefs.darkMode())")
# Items AppKit's validation turns off in the state the menus case sets up: a selection in the
# page's text field, text on the pasteboard, and nothing typed, so nothing to undo or redo.
VALIDATED_OFF = frozenset({"Undo", "Redo"})
AWAY_PORT = 47444
CRASH_WINDOW = 30
ICON_RGBA = HERE.parents[1] / "packaging" / "icons" / "32x32.rgba"


def set_dark(dark):
    jxa("const prefs = Application('System Events').appearancePreferences;"
        f"prefs.darkMode = {'true' if dark else 'false'}; JSON.stringify(true)")


def wait_for(read, want, timeout=10):
    """Reads `read` until it gives `want` or time runs out; the last value read."""
    deadline = time.monotonic() + timeout
    value = None
    while time.monotonic() < deadline:
        try:
            value = jxa(read)
        except (RuntimeError, json.JSONDecodeError, subprocess.TimeoutExpired) as error:
            value = f"unreadable ({error})"
        if value == want:
            return value
        time.sleep(0.5)
    return value


def downloads():
    return folder_names(Path.home() / "Downloads")


def content_pids():
    listing = subprocess.run(["ps", "-axo", "pid=,comm="], capture_output=True, text=True,
                             check=True, timeout=30).stdout
    return set(content_processes(listing))


def rgba_mean(path, size, part=0.5):
    """The mean colour of the middle `part` of a raw RGBA image `size` pixels square."""
    data = Path(path).read_bytes()
    lo, hi = int(size * (1 - part) / 2), int(size * (1 + part) / 2)
    pixels = [data[(y * size + x) * 4:(y * size + x) * 4 + 3] for y in range(lo, hi)
              for x in range(lo, hi)]
    return tuple(sum(p[i] for p in pixels) / len(pixels) for i in range(3))


class Session:
    """One launch of the app: its process, its page's first report and what went wrong starting
    it, which fails every case that needs it."""

    def __init__(self, run, wait_for_page=True):
        self.run = run
        run.log.write(f"\n--- launch at {time.strftime('%H:%M:%S')} ---\n")
        run.log.flush()
        self.stderr_start = run.log.tell()
        self.process = subprocess.Popen([str(run.executable)], stderr=run.log)
        self.seen = {}
        self.failures = []
        # What of the runner kept the launch from being brought forward, if anything did.
        self.limit = None
        self.ended = None
        if not wait_for_page:
            return
        try:
            self.seen = run.server.wait_report(
                lambda body: body.get("page") == "smoke" and "innerWidth" in body, timeout=90)
        except Exception as error:  # noqa: BLE001 (told as each case's failure)
            self.failures.append(f"the page never reported: {error}")
            return
        print(json.dumps(self.seen, indent=2))
        time.sleep(2)  # the window's fade-in
        try:
            self.failures += bring_to_front()
        except RunnerLimit as limit:
            self.limit = limit.limit

    def stderr(self):
        self.run.log.flush()
        with open(self.run.log.name, encoding="utf-8", errors="replace") as log:
            log.seek(self.stderr_start)
            return log.read()

    def end(self, end=QUIT):
        """Ends the launch once; its failures. Where the runner refuses the Apple events that
        end it, the process is killed and the case that met the limit says so."""
        if self.ended is None:
            try:
                self.ended = end_app(self.process, end)
            except RunnerLimit:
                self.ended = []
                if self.process.poll() is None:
                    self.process.kill()
                    self.process.wait()
                raise
        return self.ended


class Run:
    """What the cases share: the app, the fixture server, the screenshots, the log of the app's
    standard error, and the launch under way."""

    def __init__(self, app, cert, key, screenshot_path, menu_table, stderr_path):
        self.app, self.cert, self.key = app, cert, key
        self.executable = Path(app) / "Contents" / "MacOS" / Path(app).stem
        self.screenshot_path = Path(screenshot_path)
        self.menu_table = menu_table
        self.log = open(stderr_path, "a+", encoding="utf-8")  # noqa: SIM115 (open for the run)
        info = plistlib.loads((Path(app) / "Contents" / "Info.plist").read_bytes())
        self.name, self.version = info["CFBundleName"], info["CFBundleShortVersionString"]
        self.server = None
        self.session = None
        self.results = {}
        # A state folder an earlier run of this smoke bundle left would hide a new one.
        shutil.rmtree(SAVED_STATE, ignore_errors=True)
        # The screen without the app, to tell a screenshot that shows no windows from a missing
        # one.
        self.before = screenshot(self.shot("before"))

    def shot(self, name):
        return self.screenshot_path.with_name(f"{self.screenshot_path.stem}-{name}.bmp")

    def serve(self, root_page=None):
        self.stop_serving()
        self.server = DemoServer(PORT, HERE / "site", self.cert, self.key).start()
        if root_page:
            body = (HERE / "site" / root_page).read_bytes()
            self.server.add_route("/", lambda _r: (200, {"Content-Type": "text/html; charset=utf-8",
                                                         "Cache-Control": "no-store"}, body))
        return self.server

    def stop_serving(self):
        if self.server is not None:
            self.server.stop()
            self.server = None

    def launch(self, root_page=None, wait_for_page=True):
        """A new launch of the app on `root_page` (the site's index by default), once the one
        before has ended; unless told otherwise, once the index has reported."""
        self.end_session()
        self.serve(root_page)
        self.session = Session(self, wait_for_page)
        return self.session

    def main_session(self):
        if self.session is None or self.session.ended is not None:
            self.launch()
        return self.session

    def end_session(self):
        if self.session is not None and self.session.ended is None:
            self.session.end()

    def close(self):
        self.end_session()
        self.stop_serving()
        self.log.close()


def needs(session):
    """The failures that stop a case before it starts: its launch's own. Raises RunnerLimit where
    the runner kept the launch from being brought forward."""
    if session.limit is not None:
        raise RunnerLimit(session.limit)
    return [f"the launch failed: {failure}" for failure in session.failures]


def event(run, name, timeout=15):
    return run.server.wait_report(lambda body: body.get("event") == name, timeout=timeout)


def case_window_on_screen(run):
    session = run.main_session()
    return needs(session) or screen_failures(run.before, screenshot(run.screenshot_path),
                                             PAGE_COLOUR)


def case_window_size_and_zoom(run):
    session = run.main_session()
    return needs(session) or check_window(session.seen)


def case_page_zoom(run):
    session = run.main_session()
    return needs(session) or zoom_failures(session.seen)


def case_bridge_scheme(run):
    session = run.main_session()
    print(f"bridge: scheme {session.seen.get('scheme')}, fell back: {session.seen.get('fellBack')}")
    return needs(session) or scheme_failures(session.seen)


def case_bridge_wrong_key(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    return wrong_key_failures(event(run, "wrong-key"), session.stderr())


def case_bridge_frame(run):
    session = run.main_session()
    return needs(session) or frame_failures(session.seen)


def case_media(run):
    return needs(run.main_session()) or check_media(run.server)


def case_window_open(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    requested = []
    run.server.add_route("/smoke-popup.html", lambda _r: (requested.append(1) or 200, {}, b""))
    keys('keystroke "o"')
    seen = event(run, "window-open")
    time.sleep(2)
    failures = [] if seen.get("isNull") is True else ["window.open returned a window"]
    if requested:
        failures.append("the new window's address was requested")
    windows = jxa(WINDOW_NAMES)
    return failures + ([] if len(windows) == 1 else [f"the app has windows {windows}"])


def case_download(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    requested = []
    run.server.add_route("/smoke-download.bin",
                         lambda _r: (requested.append(1) or 200,
                                     {"Content-Type": "application/octet-stream"}, b"smoke\n"))
    before = downloads()
    keys('keystroke "d"')
    seen = event(run, "download")
    time.sleep(2)
    return download_failures(seen, new_files(before, downloads()), bool(requested))


def case_upload(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    keys('keystroke "u"')
    failures = []
    if not wait_for_sheet(15) and len(jxa(WINDOW_NAMES)) < 2:
        failures.append("no open panel appeared")
    screenshot(run.shot("upload"))
    keys("key code 53")
    time.sleep(1)
    keys('keystroke "r"')
    seen = event(run, "files")
    if seen.get("count") != 0 or seen.get("value"):
        failures.append(f"the page's selection is {seen}")
    return failures


def case_about(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    jxa(menu_item_click(run.name, f"About {run.name}"))
    time.sleep(1.5)
    screenshot(run.shot("about"))
    panels = jxa(OTHER_TEXTS)
    jxa(CLOSE_OTHERS)
    if len(panels) != 1:
        return [f"{len(panels)} windows besides the main one, not the About panel alone"]
    print(f"About panel: {panels[0]}")
    return about_failures(panels[0], run.name, run.version)


def case_menus(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    subprocess.run(["pbcopy"], input="smoke pasteboard", text=True, check=True, timeout=30)
    keys('keystroke "e"')
    if event(run, "selected").get("focused") is not True:
        return ["the page's text field could not be given the focus"]
    table = read_table(subprocess.run([run.menu_table, run.name, run.version], capture_output=True,
                                      text=True, check=True, timeout=30).stdout)
    installed = []
    for index in range(1, jxa(MENU_COUNT)):
        installed.append(jxa(read_menu(index)))
        keys("key code 53")
    print(f"menus installed: {json.dumps(installed)}")
    failures, notes = menu_bar_failures(table, installed, VALIDATED_OFF)
    for note in notes:
        print(f"menus: {note}")
    return failures


def case_first_click(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    subprocess.run(["osascript", "-e", 'tell application "Finder" to activate'], check=False,
                   timeout=30)
    time.sleep(1.5)
    left, top, width, height = jxa(WINDOW)["frame"]
    point = {"x": round(left + width * 2 / 3), "y": round(top + height * 2 / 3)}
    jxa(CLICK.format(**point))
    failures = []
    try:
        seen = event(run, "mousedown", timeout=3)
        failures.append(f"the first click reached the page ({seen})")
    except TimeoutError:
        pass
    jxa(CLICK.format(**point))
    try:
        event(run, "mousedown", timeout=5)
    except TimeoutError:
        failures.append("the second click, on the active window, did not reach the page either")
    return failures


def case_appearance(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    original = jxa(DARK_MODE)
    seen = {}
    try:
        for mode, dark in [("dark", True), ("light", False)]:
            if jxa(DARK_MODE) != dark:
                set_dark(dark)
                seen[mode] = event(run, "scheme").get("dark")
            else:
                seen[mode] = session.seen.get("dark")
            screenshot(run.shot(f"appearance-{mode}"))
    finally:
        set_dark(original)
    return appearance_failures(seen)


def case_dock_icon(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    tiles = jxa(DOCK_TILE)
    if len(tiles) != 1:
        return [f"the Dock has {len(tiles)} tiles named {run.name}"]
    path = run.shot("dock")
    screenshot(path)
    screen = jxa(SCREEN)
    scale = bmp_size(path)[0] / screen["frame"][2]
    left, top, width, height = tiles[0]
    rect = tuple(round(v * scale) for v in (left + width / 4, top + height / 4, width / 2,
                                            height / 2))
    samples = bmp_region(path, rect, 1)
    tile = tuple(sum(s[i] for s in samples) / len(samples) for i in range(3))
    icon = rgba_mean(ICON_RGBA, 32)
    print(f"Dock tile's mean colour {tile}, the icon's {icon}")
    return [] if near(tile, icon, 48) else [
        f"the Dock tile's middle is {tuple(round(c) for c in tile)} on average, not the icon's "
        f"{tuple(round(c) for c in icon)}"]


def case_hide(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    keys('keystroke "h" using command down')
    failures = [] if wait_for(VISIBLE, False) is False else ["Command-H did not hide the app"]
    jxa(SHOW)
    failures += bring_to_front()
    windows = jxa(WINDOW_NAMES)
    return failures + ([] if windows == [TITLE] else [f"after hiding, the windows are {windows}"])


def case_minimize(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    keys('keystroke "m" using command down')
    return [] if wait_for(MINIMISED, True) is True else ["Command-M did not minimise the window"]


def case_reopen_minimised(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    failures = []
    if jxa(MINIMISED) is not True:
        keys('keystroke "m" using command down')
        wait_for(MINIMISED, True)
    subprocess.run(["open", run.app], check=False, timeout=30)
    time.sleep(3)
    if jxa(MINIMISED) is not True:
        failures.append("the reopen restored the minimised window")
    windows = jxa(WINDOW_NAMES)
    if len(windows) != 1:
        failures.append(f"the app has windows {windows}")
    jxa(UNMINIMISE)
    wait_for(MINIMISED, False)
    return failures + bring_to_front()


def case_full_screen(run):
    session = run.main_session()
    if needs(session):
        return needs(session)
    keys('keystroke "f" using {control down, command down}')
    failures = [] if wait_for(FULL_SCREEN, True) is True else [
        "Control-Command-F did not enter full screen"]
    screenshot(run.shot("full-screen"))
    keys('keystroke "f" using {control down, command down}')
    if wait_for(FULL_SCREEN, False) is not False:
        failures.append("Control-Command-F again did not leave full screen")
    time.sleep(1)
    return failures


def case_second_launch(run):
    session = run.main_session()
    return needs(session) or check_second_launch(run.app, session.process.pid)


def case_quit(run):
    session = run.main_session()
    failures = needs(session) + session.end(QUIT)
    # AppKit writes a restorable window's state there as the app quits.
    if SAVED_STATE.exists():
        failures.append(f"the window's state was saved in {SAVED_STATE}")
    return failures


def case_bridge_channel(run):
    session = run.launch("channel.html", wait_for_page=False)
    try:
        seen = run.server.wait_report(lambda body: body.get("page") == "smoke-channel", timeout=90)
    except Exception as error:  # noqa: BLE001 (told as the case's failure)
        return [f"the page never reported: {error}"]
    finally:
        ended = session.end()
    print(f"bridge through the message channel: {seen}")
    return channel_failures(seen) + ended


def kill_content(run, pids):
    for pid in pids:
        os.kill(pid, signal.SIGKILL)
    run.results["kills"] = run.results.get("kills", []) + [time.monotonic()]


def case_content_process_end(run):
    before = content_pids()
    session = run.launch()
    if needs(session):
        return needs(session)
    pids = sorted(content_pids() - before)
    run.results["content_before"] = before
    print(f"content processes of the app: {pids}")
    if not pids:
        return ["no web content process of the app was found"]
    kill_content(run, pids)
    try:
        again = run.server.wait_report(
            lambda body: body.get("page") == "smoke" and "innerWidth" in body, timeout=15)
    except TimeoutError:
        again = None
    failures = reloaded_failures(session.seen, again)
    windows = jxa(WINDOW_NAMES)
    return failures + ([] if len(windows) == 1 else [f"the app has windows {windows}"])


def case_crash_page(run):
    session = run.session
    if session is None or needs(session) or not run.results.get("kills"):
        return ["the content process was not ended once before"]
    failures = []
    for _ in range(2):
        pids = sorted(content_pids() - run.results["content_before"])
        if not pids:
            failures.append("no web content process of the app to end")
            break
        kill_content(run, pids)
        time.sleep(3)
    kills = run.results["kills"]
    if kills[-1] - kills[0] > CRASH_WINDOW:
        failures.append(f"the ends took {kills[-1] - kills[0]:.0f} s, more than {CRASH_WINDOW}")
    time.sleep(2)
    path = run.shot("crash")
    screenshot(path)
    failures += host_page_in_screenshot(run.before, path, jxa(WINDOW)["frame"], jxa(SCREEN),
                                        TITLE_BAR, HOST_PAGE_BACKGROUND)
    return failures + session.end()


def case_close(run):
    session = run.launch()
    return needs(session) + session.end(CLOSE_WINDOW)


def case_unreachable_host_page(run):
    """Starts the app while its server is down; the host's page must show. The rest of that
    launch (the page arriving once the server is up) is the next case's."""
    run.end_session()
    run.stop_serving()
    session = Session(run, wait_for_page=False)
    run.session = session
    wait_for_window()
    failures = bring_to_front()
    return failures + wait_for_host_page(run.before, run.shot("unreachable"))


def case_unreachable_recovery(run):
    session = run.session
    if session is None or session.ended is not None:
        return ["the app was not started with its server down"]
    server = run.serve("back-probe.html")
    back = time.monotonic()
    failures = []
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
    return failures + session.end()


def case_back_forward_cache(run):
    """The app's page leaves for another site that is down (its host's page takes the next
    entry); that site comes up; the person goes back to the application by the page's link, and
    the application goes back onto the host's page's entry, which must load the site."""
    session = run.launch("bfcache.html", wait_for_page=False)
    away = None
    failures = []
    try:
        run.server.wait_report(lambda body: body.get("visit") == 1, timeout=90)
        failures += bring_to_front()
        failures += wait_for_host_page(run.before, run.shot("bfcache-host-page"))
        away = DemoServer(AWAY_PORT, HERE / "site", run.cert, run.key).start()
        away.add_route("/away", lambda _r: (
            200, {"Content-Type": "text/html; charset=utf-8"},
            b"<!doctype html><title>away</title><script>fetch('/__report', {method: 'POST', "
            b"headers: {'content-type': 'application/json'}, body: '{\"page\": \"away\"}'})"
            b"</script>"))
        # The host's page for another site: "Try again", then "Back to Marvek Tolin".
        keys("key code 48", "key code 48", "key code 36")
        try:
            run.server.wait_report(lambda body: body.get("visit") == 2, timeout=15)
        except TimeoutError:
            return failures + ["Tab, Tab and Return on the host's page did not lead back to the "
                               "application"] + session.end()
        try:
            away.wait_report(lambda body: body.get("page") == "away", timeout=15)
        except TimeoutError:
            screenshot(run.shot("bfcache-back"))
            failures.append("going back onto the host's page did not load the site, which is up: "
                            "the host's page came back from the cache")
    finally:
        if away is not None:
            away.stop()
    return failures + session.end()


def start_dialogs(run):
    expected = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
    server = run.serve()
    server.add_route("/", lambda _request: (200, {"Content-Type": "text/html; charset=utf-8",
                                                   "Cache-Control": "no-store"}, DIALOGS_PAGE))

    def protected(request):
        if request.headers.get("Authorization") != expected:
            return 401, {"WWW-Authenticate": 'Basic realm="Smoke records"',
                         "Content-Type": "text/plain; charset=utf-8"}, b"sign-in needed\n"
        return 200, {"Content-Type": "text/html; charset=utf-8"}, SIGNED_IN_PAGE
    server.add_route("/protected/", protected)
    run.end_session()
    run.session = Session(run, wait_for_page=False)


def case_confirm_sheet(run):
    start_dialogs(run)
    failures = []
    try:
        run.server.wait_report(lambda body: body.get("page") == "dialogs-asking", timeout=90)
        failures += bring_to_front()
        if not wait_for_sheet():
            failures.append("the confirm showed no sheet")
        screenshot(run.shot("confirm"))
        keys("key code 36")
        seen = run.server.wait_report(lambda body: body.get("page") == "dialogs", timeout=30)
        if seen.get("confirmed") is not True:
            failures.append(f"the confirm answered with Return gave {seen.get('confirmed')!r}")
    except Exception as error:  # noqa: BLE001 (told as a failure)
        failures.append(f"the dialog's page did not report: {error}")
    return failures


def case_sign_in(run):
    session = run.session
    if session is None or session.ended is not None:
        return ["the dialogs' launch is not running"]
    failures = []
    try:
        if not wait_for_sheet():
            failures.append("HTTP Basic authentication showed no sheet")
        screenshot(run.shot("sign-in"))
        keys(f'keystroke "{USER}"', "key code 48", f'keystroke "{PASSWORD}"', "key code 36")
        run.server.wait_report(lambda body: body.get("page") == "signed-in", timeout=30)
    except Exception as error:  # noqa: BLE001 (told as a failure)
        failures.append(f"the signed-in page did not report (is Tab from the user name to the "
                        f"password?): {error}")
    return failures + session.end()


CASE_CHECKS = {
    "window.on_screen": case_window_on_screen,
    "window.size_and_zoom": case_window_size_and_zoom,
    "page.zoom": case_page_zoom,
    "bridge.scheme": case_bridge_scheme,
    "bridge.wrong_key": case_bridge_wrong_key,
    "bridge.frame": case_bridge_frame,
    "media": case_media,
    "window_open": case_window_open,
    "download": case_download,
    "upload": case_upload,
    "about": case_about,
    "menus": case_menus,
    "first_click": case_first_click,
    "appearance": case_appearance,
    "dock_icon": case_dock_icon,
    "hide": case_hide,
    "minimize": case_minimize,
    "reopen_minimised": case_reopen_minimised,
    "full_screen": case_full_screen,
    "second_launch": case_second_launch,
    "quit": case_quit,
    "bridge.channel": case_bridge_channel,
    "content_process_end": case_content_process_end,
    "crash_page": case_crash_page,
    "close": case_close,
    "unreachable.host_page": case_unreachable_host_page,
    "unreachable.recovery": case_unreachable_recovery,
    "back_forward_cache": case_back_forward_cache,
    "confirm_sheet": case_confirm_sheet,
    "sign_in": case_sign_in,
}


def main():
    app, cert, key, screenshot_path, menu_table = sys.argv[1:6]
    stderr_path = (sys.argv[6] if len(sys.argv) > 6
                   else Path(screenshot_path).with_name("smoke-app-stderr.txt"))
    run = Run(app, cert, key, screenshot_path, menu_table, stderr_path)
    try:
        outcomes = run_cases(CASES, {name: (lambda check=check: check(run))
                                     for name, check in CASE_CHECKS.items()})
    finally:
        run.close()
    return 1 if any(o.failed for o in outcomes) else 0


if __name__ == "__main__":
    sys.exit(main())
