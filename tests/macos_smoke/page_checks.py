"""What the smoke run concludes from the pages' reports, the About panel's texts, the Downloads
folder and the process list; no Mac needed."""

import re

NOT_FOUND = "Command made_up_command not found"
NOT_ALLOWED = "Command plugin:window|start_dragging not allowed by ACL"
ZOOM = 1.25
ZOOM_SLACK = 0.03
CONTENT_PROCESS = "com.apple.WebKit.WebContent"


def zoom_failures(seen, zoom=ZOOM):
    """The zoom the page sees: its outer width over its inner width."""
    inner, outer = seen.get("innerWidth"), seen.get("outerWidth")
    if not inner or not outer:
        return [f"the page reported no widths: {seen}"]
    ratio = outer / inner
    return [] if abs(ratio - zoom) <= ZOOM_SLACK else [f"zoom {ratio:.3f}, not {zoom}"]


def scheme_failures(seen):
    """The command scheme from the app's own https page. Where the page's own request reaches the
    host (which answers 500 to a request without the key), the bridge's call goes on the scheme
    and gets the refusal there; where WebKit blocks the scheme, the bridge says it falls back and
    gets the refusal through the message channel."""
    scheme, invoked, fell_back = seen.get("scheme") or "", seen.get("invoked"), seen.get("fellBack")
    failures = []
    if invoked != f"error {NOT_FOUND}":
        failures.append(f"the bridge's call ended {invoked!r}, not with {NOT_FOUND!r}")
    if scheme.startswith("failed"):
        if fell_back is not True:
            failures.append(f"the scheme is blocked ({scheme}) but the bridge did not fall back")
    elif scheme == "500":
        if fell_back is not False:
            failures.append("the scheme answers, yet the bridge fell back to the message channel")
    else:
        failures.append(f"a request without the key on the scheme ended {scheme!r}, not status "
                        "500, nor blocked")
    return failures


def channel_failures(seen):
    """The bridge on a page whose content policy blocks the scheme."""
    failures = []
    for name, want in [("appCommand", NOT_FOUND), ("groupCommand", NOT_ALLOWED)]:
        if seen.get(name) != f"error {want}":
            failures.append(f"{name} ended {seen.get(name)!r}, not with {want!r}")
    if seen.get("schemeBlocked") is not True:
        failures.append("the page's policy did not block the scheme, so the channel was not used")
    return failures


def wrong_key_failures(seen, stderr):
    """No answer on either transport to a wrong key, and a line on standard error naming no
    key. `stderr` is what the app wrote; the page's made-up key never appears in it."""
    failures = []
    scheme = seen.get("scheme", "")
    if not (scheme == "pending" or scheme.startswith("failed")):
        failures.append(f"the scheme answered a wrong key: {scheme!r}")
    if seen.get("channelAnswered") is not False:
        failures.append(f"the message channel answered a wrong key: {seen.get('channelAnswered')!r}")
    lines = [line for line in stderr.splitlines() if "wrong bridge key" in line]
    if not lines:
        failures.append("standard error has no line about the wrong key")
    if any(seen.get("wrongKey", "\0") in line for line in lines):
        failures.append("standard error quotes the key it was sent")
    return failures


def frame_failures(seen):
    frame = seen.get("frame")
    if frame != {"bridge": "undefined", "host": "undefined"}:
        return [f"the frame sees {frame!r}, not neither global"]
    return []


def new_files(before, after):
    """Names in a folder's listing `after` that were not in `before`."""
    return sorted(set(after) - set(before))


def download_failures(seen, added, requested):
    """`added`: files that appeared in ~/Downloads; `requested`: whether the server was asked
    for the file."""
    failures = []
    if added:
        failures.append(f"files appeared in ~/Downloads: {added}")
    if requested:
        failures.append("the file was fetched")
    if seen.get("stayed") is not True:
        failures.append(f"the page did not stay: {seen}")
    return failures


def about_failures(texts, name, version):
    """The About panel's texts: the name, "Version" and the version (AppKit may add the build in
    parentheses) and nothing else; the system's own copyright line is not the app's, but there is
    none for it to show as the bundle carries none."""
    texts = [t.strip() for t in texts if t and t.strip()]
    failures = []
    if name not in texts:
        failures.append(f"no {name!r} among {texts}")
    pattern = re.compile(rf"Version {re.escape(version)}( \([^)]*\))?")
    versions = [t for t in texts if pattern.fullmatch(t)]
    if not versions:
        failures.append(f"no 'Version {version}' among {texts}")
    others = [t for t in texts if t != name and t not in versions]
    if others:
        failures.append(f"more than the name and version: {others}")
    return failures


def content_processes(ps_output):
    """Process identifiers of WebKit content processes in `ps -axo pid=,comm=` output."""
    pids = []
    for line in ps_output.splitlines():
        parts = line.strip().split(None, 1)
        if len(parts) == 2 and parts[0].isdigit() and parts[1].endswith(CONTENT_PROCESS):
            pids.append(int(parts[0]))
    return pids


def appearance_failures(reports):
    """`reports` maps "dark" and "light" to what the page's prefers-color-scheme said once the
    system was switched to that appearance."""
    failures = []
    for mode, dark in [("dark", True), ("light", False)]:
        if reports.get(mode) is not dark:
            failures.append(f"in {mode} appearance the page reports dark={reports.get(mode)!r}")
    return failures


def reloaded_failures(first, again):
    """The page after its content process ended: a new document of the same page, at the zoom,
    with the bridge."""
    if again is None:
        return ["the page did not come back"]
    failures = zoom_failures(again)
    if again.get("bridge") != "object":
        failures.append(f"no bridge in the page that came back: {again.get('bridge')}")
    if again.get("loaded") == first.get("loaded"):
        failures.append("the page that came back is the same document, not a reload")
    return failures
