"""Prints the accessible tree of one application as JSON: [role, name, [children]].

Runs under the system's Python, which has the AT-SPI bindings:
    /usr/bin/python3 a11y_tree.py <application name>
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def node(accessible, depth):
    children = []
    if depth < 30:
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            if child is not None:
                children.append(node(child, depth + 1))
    return [accessible.get_role_name(), accessible.get_name() or "", children]


def main():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_name() != sys.argv[1]:
            continue
        json.dump(node(application, 0), sys.stdout)
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
