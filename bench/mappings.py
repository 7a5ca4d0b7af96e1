"""Where a process's memory is, mapping by mapping: the proportional set size of each mapped file
(its path), the heap, the stack and the anonymous memory, from /proc/<pid>/smaps; and the
mappings where two programs' host processes differ most."""

import os
import statistics


def pss_by_mapping(text):
    """KiB of PSS per mapping name in an smaps text; mappings without a name are "[anon]", and a
    file's several mappings (code, data, read-only) add up under its path."""
    sizes = {}
    name = None
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if "-" in words[0] and not words[0].endswith(":"):
            # An address line: range, permissions, offset, device, inode, and maybe a name.
            name = " ".join(words[5:]) if len(words) > 5 else "[anon]"
            if name.endswith(" (deleted)"):
                name = name[: -len(" (deleted)")]
            name = os.path.basename(name) if name.startswith("/") else name
        elif words[0] == "Pss:" and name is not None:
            sizes[name] = sizes.get(name, 0) + int(words[1])
    return sizes


def read(pid, proc="/proc"):
    with open(f"{proc}/{pid}/smaps") as smaps:
        return pss_by_mapping(smaps.read())


def differences(runs_a, runs_b, top=12):
    """The `top` mappings whose median PSS (KiB, over the runs, 0 where a run lacks the mapping)
    differs most between the runs of program a and of program b: (name, a, b), largest
    difference first, then the sum of all mappings' medians."""
    names = set().union(*runs_a, *runs_b)

    def median(runs, name):
        return statistics.median(run.get(name, 0) for run in runs)

    rows = [(name, median(runs_a, name), median(runs_b, name)) for name in names]
    rows.sort(key=lambda row: (-abs(row[1] - row[2]), row[0]))
    total = ("all mappings", statistics.median(sum(run.values()) for run in runs_a),
             statistics.median(sum(run.values()) for run in runs_b))
    return rows[:top] + [total]


def markdown(rows, label_a, label_b):
    lines = [f"| host process, by mapping | {label_a} | {label_b} | difference |",
             "|---|---:|---:|---:|"]
    for name, a, b in rows:
        lines.append(f"| `{name}` | {a / 1024:.1f} MB | {b / 1024:.1f} MB | "
                     f"{(a - b) / 1024:+.1f} MB |")
    return "\n".join(lines) + "\n"
