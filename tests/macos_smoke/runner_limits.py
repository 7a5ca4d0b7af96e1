"""What a hosted Mac runner may not allow the smoke run, told apart from the app's faults: an Apple
event the system refuses to send, a folder its privacy protection keeps from this process, a
screen too small for what a case measures. A check raises RunnerLimit for these; its case then
says what it would have checked, neither passing nor failing. No Mac needed."""

from pathlib import Path

# errAEEventNotPermitted: the user, or a runner no one answers for, did not allow the Apple
# event; errAEEventWouldRequireUserConsent: allowing it would need a question no one answers.
REFUSED_EVENTS = ("-1743", "-1744")


class RunnerLimit(Exception):
    """The runner keeps a case from checking the app: `limit` says how."""

    def __init__(self, limit):
        super().__init__(limit)
        self.limit = limit


def osascript_failure(stderr, status):
    """The error for an osascript run that ended with `status`: the runner's limit where the system
    refused the Apple event, otherwise a failure of the check."""
    message = stderr.strip() or f"osascript exited {status}"
    if any(code in message for code in REFUSED_EVENTS):
        return RunnerLimit(f"the system refused the smoke run's Apple event ({message})")
    return RuntimeError(message)


def folder_names(folder, read=lambda path: [entry.name for entry in Path(path).iterdir()]):
    """The names in `folder` (none if it does not exist); the runner's limit where the system's
    privacy protection keeps it from this process."""
    folder = Path(folder)
    if not folder.exists():
        return []
    try:
        return read(folder)
    except PermissionError as error:
        raise RunnerLimit(f"{folder} cannot be read by the smoke run ({error.strerror or error}); "
                          "the system protects it from other processes") from error


def screen_too_small(screen, min_content, title_bar):
    """Why the screen's visible area cannot hold the window at its minimum frame, or None: a
    window made smaller than allowed would then be held by the screen, not by its minimum.
    `screen` is AppKit's {"frame", "visible"}; `min_content` the content's (width, height)."""
    _, _, width, height = screen["visible"]
    need = (min_content[0], min_content[1] + title_bar)
    if width < need[0] or height < need[1]:
        return (f"the screen's visible area is {width:g} x {height:g} points, smaller than the "
                f"window's minimum frame of {need[0]:g} x {need[1]:g}")
    return None
