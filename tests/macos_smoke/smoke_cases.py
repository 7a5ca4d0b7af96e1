"""The smoke run's table of cases and how it runs them: each case its own PASS, FAIL, RUNNER LIMIT
or NOT AUTOMATED line, naming what the app must do, so that one failure hides none of the rest.
No Mac needed."""

import traceback
from dataclasses import dataclass

from runner_limits import RunnerLimit


@dataclass(frozen=True)
class Case:
    name: str
    # What the app must do, as the failure line says it.
    expectation: str
    # Why a run on a Mac runner cannot check it; empty for a case that is checked.
    not_automated: str = ""


# In the order they run: the cases of one launch of the app stand together (it runs once per
# user, so launches cannot overlap).
CASES = [
    Case("window.on_screen", "the window shows the page's pixels on screen"),
    Case("window.size_and_zoom",
         "titled MARVEK TOLIN, zoomed to the screen's visible area at start; Window > Zoom (it has "
         "no key equivalent) restores 1,728 x 1,080 points of content; never smaller than "
         "1,120 x 720"),
    Case("page.zoom", "the page is laid out at zoom 1.25"),
    Case("bridge.scheme",
         "the app's own page's made-up command is answered 'Command made_up_command not found' on "
         "the command scheme, or, where WebKit blocks the scheme from an https page, by the bridge "
         "falling back to the message channel"),
    Case("bridge.wrong_key",
         "a request with a wrong key gets no answer, on the scheme and on the message channel, and "
         "standard error says so without the key"),
    Case("bridge.frame", "a frame gets no bridge: neither __marvekBridge nor __marvekHost"),
    Case("media", "camera and microphone are granted to the app's own page without a question "
         "(where the runner has devices the app may use; otherwise printed)"),
    Case("window_open", "window.open from a key press returns null, requests nothing and opens no "
         "second window"),
    Case("download", "a download link saves nothing in ~/Downloads, fetches nothing, and the page "
         "stays"),
    Case("upload", "a file field opens the open panel; cancelled with Escape, the page gets an "
         "empty selection"),
    Case("about", "About shows the name and 'Version' with the version, and nothing else of the "
         "app's"),
    Case("menus", "every menu, item, key equivalent and enabled state as installed is the menu "
         "model's table (what AppKit adds by itself listed apart)"),
    Case("first_click", "the first click on the inactive window reaches no page; the next one does"),
    Case("appearance", "the page follows the system's light and dark appearance "
         "(prefers-color-scheme)"),
    Case("dock_icon", "the Dock shows the app's tile with the app's icon"),
    Case("hide", "Command-H hides the app with its window, which stays open"),
    Case("minimize", "Command-M minimises the window to the Dock"),
    Case("reopen_minimised", "opening the app again while its window is minimised leaves the window "
         "minimised and opens no other"),
    Case("full_screen", "Control-Command-F takes the window into full screen and out again"),
    Case("second_launch", "a second launch (open -n, the executable) ends at once with the one line "
         "and status 0, leaving one process with one window"),
    Case("quit", "Quit ends the app with status 0"),
    Case("bridge.channel",
         "on a page whose policy blocks the scheme, the bridge's requests go through the message "
         "channel: 'Command made_up_command not found', 'Command plugin:window|start_dragging not "
         "allowed by ACL'"),
    Case("content_process_end", "the page's content process ended by its pid: the window stays and "
         "the page comes back at zoom 1.25 with the bridge"),
    Case("crash_page", "the content process ended three times within 30 s: the host's crash page"),
    Case("close", "Command-W closes the window and the app ends with status 0"),
    Case("unreachable.host_page", "started with its server down, the window shows the host's page "
         "(near-black, light text)"),
    Case("unreachable.recovery", "the page arrives by itself within 40 s of the server starting, "
         "with the bridge; going back from it shows the application, never the host's page"),
    Case("back_forward_cache", "going back onto the host's page for a site that has come up since "
         "loads that site: a host's page is never restored from the back/forward cache"),
    Case("confirm_sheet", "a confirm shows a sheet; Return answers true"),
    Case("sign_in", "HTTP Basic shows the sign-in sheet; user name, Tab, password and Return sign "
         "in"),
    Case("file_drop", "a file dragged from the Finder shows the copy badge and its drop changes "
         "nothing", not_automated="a drag between applications needs a real pointer: System Events "
         "has no drag, and a drag of posted mouse events from the Finder is not reliable on a "
         "runner's session"),
    Case("swipe", "a two-finger swipe does not move through the history",
         not_automated="the runner has no trackpad, and gesture events cannot be posted"),
    Case("system_end", "a log-out or shutdown ends the app without delay",
         not_automated="it would end the runner's own session"),
]


@dataclass
class Outcome:
    case: Case
    failures: list
    # What of the runner kept the case from checking the app; None when it checked.
    limit: str = None

    @property
    def passed(self):
        return not self.failures and self.limit is None

    @property
    def failed(self):
        return bool(self.failures)


def case_line(outcome):
    """One line for a case: PASS, NOT AUTOMATED with its reason, RUNNER LIMIT with the limit and
    what it would have checked, or FAIL with what the app must do and what was found."""
    case = outcome.case
    if case.not_automated:
        return f"NOT AUTOMATED {case.name}: {case.expectation} ({case.not_automated})"
    if outcome.limit is not None and not outcome.failures:
        return (f"RUNNER LIMIT {case.name}: {outcome.limit}; the runner's limit, not the app's: "
                f"it would have checked that {case.expectation}")
    if outcome.passed:
        return f"PASS {case.name}"
    return (f"FAIL {case.name}: expected {case.expectation}; found: "
            + "; ".join(outcome.failures))


def run_cases(cases, checks, write=print):
    """Runs `checks[name]()` for every automated case, in the table's order; each returns its
    failures. A check that raises fails its case alone. Writes each case's line as it ends, then
    the summary; returns the outcomes. A check that raises RunnerLimit neither passes nor fails:
    the runner kept it from checking."""
    outcomes = []
    for case in cases:
        failures, limit = [], None
        if not case.not_automated:
            check = checks.get(case.name)
            if check is None:
                failures = ["the smoke run has no check for this case"]
            else:
                try:
                    failures = list(check())
                except RunnerLimit as stopped:
                    limit = stopped.limit
                except Exception as error:  # noqa: BLE001 (one case's error fails that case only)
                    failures = [f"the check stopped: {error!r}",
                                traceback.format_exc(limit=3).strip().replace("\n", " | ")]
        outcome = Outcome(case, failures, limit)
        outcomes.append(outcome)
        write(case_line(outcome))
    write(summary(outcomes))
    return outcomes


def summary(outcomes):
    """Passed of the cases checked; those the runner kept from checking and those not automated
    each counted apart, never among the checked."""
    automated = [o for o in outcomes if not o.case.not_automated]
    failed = [o.case.name for o in automated if o.failed]
    limited = [o.case.name for o in automated if o.limit is not None and not o.failed]
    manual = [o.case.name for o in outcomes if o.case.not_automated]
    checked = len(automated) - len(limited)
    line = f"smoke: {checked - len(failed)} of {checked} cases passed"
    if limited:
        line += f", {len(limited)} at the runner's limits ({', '.join(limited)})"
    if manual:
        line += f", {len(manual)} not automated ({', '.join(manual)})"
    return line + (f"; FAILED: {', '.join(failed)}" if failed else "")
