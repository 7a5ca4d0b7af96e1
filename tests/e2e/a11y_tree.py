"""Prints the accessible tree of one application as JSON: [role, name, [children], shortcut].

Runs under the system's Python, which has the AT-SPI bindings:
    /usr/bin/python3 a11y_tree.py <application name>
"""

import json
import re
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Seconds to wait for one answer: long enough for a busy machine, short enough that one silent
# process leaves time for the rest of the tree.
ANSWER_TIMEOUT = 5


def text_of(accessible):
    text = accessible.get_text_iface()
    return Atspi.Text.get_text(text, 0, -1) if text is not None else ""


def name_of(accessible):
    """The accessible's name, as a screen reader works it out: its own, else the text of a label,
    else the text of the labels it is labelled by. GTK 4.18 gives a menu item no name of its own
    but a label outside the tree, and a label no name but its text."""
    name = accessible.get_name()
    if name:
        return name
    if accessible.get_role_name() == "label":
        return text_of(accessible)
    labels = [relation.get_target(index)
              for relation in accessible.get_relation_set()
              if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY
              for index in range(relation.get_n_targets())]
    return " ".join(text_of(label) for label in labels if label is not None)


def shortcut_of(accessible):
    """The key shortcut a menu item shows, where the toolkit says it as an attribute (GTK 4.18)
    rather than as a label of the item's own. The attribute also lists the item's mnemonic, which
    GTK writes as Alt and a lower-case key where a shortcut's key is upper-case: that one is left
    out."""
    listed = (accessible.get_attributes() or {}).get("keyshortcuts", "").split()
    return " ".join(key for key in listed if not re.fullmatch(r"Alt\+[a-z0-9]", key))


def node(accessible, depth):
    """The accessible's subtree; an empty node for one that does not answer, such as the page's
    document while its web process waits in `alert` (GTK 4.18's engine)."""
    try:
        children = []
        if depth < 30:
            for index in range(accessible.get_child_count()):
                child = accessible.get_child_at_index(index)
                if child is not None:
                    children.append(node(child, depth + 1))
        return [accessible.get_role_name(), name_of(accessible), children, shortcut_of(accessible)]
    except GLib.Error:
        return ["", "", [], ""]


def main():
    Atspi.set_timeout(ANSWER_TIMEOUT * 1000, -1)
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
