"""What the smoke run concludes from a second launch of the app while the first runs; no Mac
needed."""

ALREADY_RUNNING = "Marvek Tolin is already running\n"


def second_launch_failures(how, ended, status, stderr, processes, first):
    """What is wrong after the app was launched a second time, `how`, while process `first` ran.

    `ended` tells whether the second process ended in time; `status` is its exit status, None
    where the launcher cannot tell it (`open`); `stderr` is what it wrote; `processes` maps the
    process identifier of every process of the app found afterwards to its number of windows.
    """
    failures = []
    if not ended:
        failures.append(f"{how}: the second process did not end")
    elif status is not None and status != 0:
        failures.append(f"{how}: the second process ended with status {status}")
    if stderr != ALREADY_RUNNING:
        failures.append(f"{how}: the second process wrote {stderr!r}, not {ALREADY_RUNNING!r}")
    if first not in processes:
        failures.append(f"{how}: the first process is no longer running")
    others = sorted(set(processes) - {first})
    if others:
        failures.append(f"{how}: more processes of the app are running: {others}")
    windows = sum(processes.values())
    if windows != 1:
        failures.append(f"{how}: the app has {windows} windows, not 1")
    return failures
