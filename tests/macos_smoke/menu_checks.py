"""The installed menu bar, as System Events reads it, compared with the table the menu model
prints (mt-menu-table); no Mac needed.

An installed menu is {"title", "enabled", "items": [...]}, each item {"title" (None for a
separator), "enabled", "key" (AXMenuItemCmdChar, None for none), "modifiers"
(AXMenuItemCmdModifiers)}, in the order of the menu bar without the Apple menu.
"""

import json

# AXMenuItemCmdModifiers: Command is implied unless the no-Command bit is set.
AX_SHIFT, AX_OPTION, AX_CONTROL, AX_NO_COMMAND = 1, 2, 4, 8

# AppKit retitles an item whose action is toggleFullScreen: as it validates it.
APPKIT_TITLES = {"Toggle Full Screen": "Enter Full Screen"}

# Menus where AppKit adds items of its own: the Edit menu (AutoFill, dictation, emoji), the
# windows menu (the window list, Bring All to Front, tiling), the help menu (its search field) and
# View (tab bar items). Anywhere else an item the model lacks is the app's, and a fault.
ADDED_BY_APPKIT = {"Edit", "View", "Window", "Help"}


def read_table(text):
    """The model's table as mt-menu-table prints it."""
    table = json.loads(text)
    for menu in table["menus"]:
        for item in menu["items"]:
            item.setdefault("separator", False)
    return table


def ax_modifiers(value):
    """AXMenuItemCmdModifiers as the set of modifier names."""
    value = int(value or 0)
    names = set() if value & AX_NO_COMMAND else {"command"}
    for bit, name in [(AX_SHIFT, "shift"), (AX_OPTION, "option"), (AX_CONTROL, "control")]:
        if value & bit:
            names.add(name)
    return names


def shown_title(item):
    return APPKIT_TITLES.get(item["title"], item["title"])


def describe_key(key, modifiers):
    if not key:
        return "no key equivalent"
    order = ["control", "option", "shift", "command"]
    return "-".join([m.capitalize() for m in order if m in modifiers] + [key.upper()])


def item_failures(menu, expected, found, validated_off):
    """What differs between one model item and the installed one of the same title."""
    where = f"{menu} > {found['title']}"
    failures = []
    want_key = expected["key"] or None
    got_key = (found.get("key") or None)
    want = describe_key(want_key, set(expected["modifiers"]))
    got = describe_key(got_key, ax_modifiers(found.get("modifiers")) if got_key else set())
    if (want_key or "").lower() != (got_key or "").lower() or want != got:
        failures.append(f"{where}: {got}, not {want}")
    enabled = expected["enabled"] and expected["title"] not in validated_off
    if bool(found.get("enabled")) != enabled:
        failures.append(f"{where}: {'enabled' if found.get('enabled') else 'disabled'}, not "
                        f"{'enabled' if enabled else 'disabled'}")
    return failures


def menu_failures(expected_menu, installed_menu, validated_off):
    """Failures and notes for one menu: the model's items in order with their keys and states;
    in a menu AppKit adds to, its additions are notes; elsewhere every item must be the model's,
    separators included."""
    title = expected_menu["title"]
    failures, notes = [], []
    if bool(installed_menu.get("enabled")) != expected_menu["enabled"]:
        failures.append(f"{title}: the menu is {'enabled' if installed_menu.get('enabled') else 'disabled'}")
    found = installed_menu["items"]
    if title not in ADDED_BY_APPKIT:
        want = [None if i["separator"] else shown_title(i) for i in expected_menu["items"]]
        got = [i.get("title") for i in found]
        if want != got:
            failures.append(f"{title}: items {got}, not {want}")
            return failures, notes
    position = 0
    for item in expected_menu["items"]:
        if item["separator"]:
            continue
        name = shown_title(item)
        index = next((i for i in range(position, len(found)) if found[i].get("title") == name),
                     None)
        if index is None:
            earlier = any(f.get("title") == name for f in found[:position])
            failures.append(f"{title} > {name}: " + ("out of order" if earlier else "missing"))
            continue
        notes += [f"{title} > {f.get('title')}: added by the system" for f in found[position:index]
                  if f.get("title")]
        failures += item_failures(title, item, found[index], validated_off)
        position = index + 1
    notes += [f"{title} > {f.get('title')}: added by the system" for f in found[position:]
              if f.get("title")]
    return failures, notes


def menu_bar_failures(table, installed, validated_off=frozenset()):
    """Failures and notes for the whole menu bar: its menus by title in the model's order, then
    each menu. `validated_off` names items that AppKit's validation turns off in the state the
    run set up (nothing to undo, say)."""
    failures, notes = [], []
    want = [m["title"] for m in table["menus"]]
    got = [m["title"] for m in installed]
    if want != got:
        failures.append(f"the menu bar is {got}, not {want}")
    by_title = {m["title"]: m for m in installed}
    for menu in table["menus"]:
        if menu["title"] not in by_title:
            continue
        more_failures, more_notes = menu_failures(menu, by_title[menu["title"]], validated_off)
        failures += more_failures
        notes += more_notes
    return failures, notes
