"""Memory of running processes, as the kernel reports it: one process's resident size, and the
proportional and resident sizes of a group of processes (a program's whole tree) from each
process's smaps_rollup.

Every function that reads /proc takes the folder as `proc`, so that it can be given a fixture.
"""

import os


def rss_kib(pid):
    """The resident set size of process `pid`, in KiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for process {pid}")


def parse_smaps_rollup(text):
    """The sizes of a smaps_rollup text, in KiB, by field name ("Rss", "Pss", "Pss_Anon", …)."""
    sizes = {}
    for line in text.splitlines():
        name, colon, rest = line.partition(":")
        words = rest.split()
        # The first line names the address range; size lines read "Name:   1234 kB".
        if colon and len(words) == 2 and words[1] == "kB":
            sizes[name] = int(words[0])
    return sizes


def parent_pid(pid, proc="/proc"):
    """The parent of process `pid`, from its stat line, whose name field may hold any text."""
    with open(f"{proc}/{pid}/stat") as stat:
        after_name = stat.read().rpartition(")")[2].split()
    return int(after_name[1])


def command_line(pid, proc="/proc"):
    """The arguments process `pid` was started with; empty for a kernel thread or a zombie."""
    with open(f"{proc}/{pid}/cmdline", "rb") as cmdline:
        return [word.decode(errors="replace") for word in cmdline.read().split(b"\0") if word]


def process_tree(root, proc="/proc"):
    """Process `root` and all its descendants, parents before their children."""
    children = {}
    for entry in os.listdir(proc):
        if entry.isdigit():
            try:
                children.setdefault(parent_pid(entry, proc), []).append(int(entry))
            except (FileNotFoundError, ProcessLookupError):
                pass  # ended while we looked
    tree = [root]
    for pid in tree:
        tree.extend(sorted(children.get(pid, ())))
    return tree


def processes_mentioning(text, proc="/proc"):
    """The processes whose command line holds `text`, e.g. a profile folder that a program's
    detached helpers are given."""
    found = []
    for entry in os.listdir(proc):
        if entry.isdigit():
            try:
                if text in " ".join(command_line(entry, proc)):
                    found.append(int(entry))
            except (FileNotFoundError, ProcessLookupError):
                pass
    return sorted(found)


def memory(pids, kind_of, proc="/proc"):
    """PSS and RSS in KiB summed over processes `pids`, in total and by kind.

    `kind_of(pid, arguments)` names each process's kind (e.g. "host", "web"). Returns
    {"total": {"Pss", "Rss", "processes"}, "<kind>": {…}, …}; a process that ends while it is
    read, or has (as a zombie) no memory left, is left out.
    """
    sums = {"total": {"Pss": 0, "Rss": 0, "processes": 0}}
    for pid in dict.fromkeys(pids):
        try:
            with open(f"{proc}/{pid}/smaps_rollup") as rollup:
                sizes = parse_smaps_rollup(rollup.read())
            arguments = command_line(pid, proc)
        except (FileNotFoundError, ProcessLookupError):
            continue
        if "Pss" not in sizes:
            continue
        for key in ("total", kind_of(pid, arguments)):
            entry = sums.setdefault(key, {"Pss": 0, "Rss": 0, "processes": 0})
            entry["Pss"] += sizes["Pss"]
            entry["Rss"] += sizes["Rss"]
            entry["processes"] += 1
    return sums
