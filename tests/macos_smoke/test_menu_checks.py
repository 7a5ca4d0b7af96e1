"""The installed menu bar compared with the menu model's table, on readings made from the table
that mt-menu-table prints (its path in MT_MENU_TABLE, as `make test` sets it)."""

import copy
import os
import subprocess
import unittest

from menu_checks import (AX_CONTROL, AX_NO_COMMAND, AX_OPTION, AX_SHIFT, APPKIT_TITLES,
                         menu_bar_failures, read_table)

STAGED_OFF = frozenset({"Undo", "Redo"})


def model_table():
    helper = os.environ.get("MT_MENU_TABLE")
    if not helper:
        raise unittest.SkipTest("MT_MENU_TABLE names no mt-menu-table (make test sets it)")
    run = subprocess.run([helper, "Marvek Tolin", "1.0.0"], capture_output=True, text=True,
                         check=True)
    return read_table(run.stdout)


def ax_bits(modifiers):
    bits = 0 if "command" in modifiers else AX_NO_COMMAND
    for name, bit in [("shift", AX_SHIFT), ("option", AX_OPTION), ("control", AX_CONTROL)]:
        if name in modifiers:
            bits |= bit
    return bits


def installed(table, additions=True):
    """What System Events would read of an app that installed `table`: AppKit's titles, upper-case
    key characters, AX modifier bits, Undo and Redo validated off, and AppKit's own additions."""
    menus = []
    for menu in table["menus"]:
        items = []
        for item in menu["items"]:
            if item["separator"]:
                items.append({"title": None, "enabled": False, "key": None, "modifiers": 0})
                continue
            items.append({"title": APPKIT_TITLES.get(item["title"], item["title"]),
                          "enabled": item["title"] not in STAGED_OFF,
                          "key": item["key"].upper() or None,
                          "modifiers": ax_bits(item["modifiers"]) if item["key"] else 0})
        menus.append({"title": menu["title"], "enabled": True, "items": items})
    if additions:
        by_title = {m["title"]: m for m in menus}
        by_title["Edit"]["items"] += [{"title": None, "enabled": False},
                                      {"title": "Emoji & Symbols", "enabled": True, "key": " ",
                                       "modifiers": AX_CONTROL}]
        by_title["Window"]["items"][2:2] = [{"title": "Fill", "enabled": True}]
        by_title["Window"]["items"] += [{"title": "Bring All to Front", "enabled": True},
                                        {"title": "MARVEK TOLIN", "enabled": True}]
        by_title["Help"]["items"] += [{"title": "Search", "enabled": True}]
    return menus


def item(menus, menu, title):
    found = next(m for m in menus if m["title"] == menu)
    return next(i for i in found["items"] if i["title"] == title)


class TableTest(unittest.TestCase):
    def test_the_helper_prints_the_app_s_menu_bar(self):
        table = model_table()
        self.assertEqual([m["title"] for m in table["menus"]],
                         ["Marvek Tolin", "File", "Edit", "View", "Window", "Help"])
        self.assertEqual([m["title"] for m in table["menus"] if m["windows_menu"]], ["Window"])
        self.assertEqual([m["title"] for m in table["menus"] if m["help_menu"]], ["Help"])
        self.assertEqual(table["about"], {"name": "Marvek Tolin", "version": "1.0.0"})
        keys = {i["title"]: (i["key"], sorted(i["modifiers"]))
                for m in table["menus"] for i in m["items"] if not i["separator"]}
        self.assertEqual(keys["Redo"], ("z", ["command", "shift"]))
        self.assertEqual(keys["Hide Others"], ("h", ["command", "option"]))
        self.assertEqual(keys["Toggle Full Screen"], ("f", ["command", "control"]))
        self.assertEqual(keys["Zoom"], ("", []))
        self.assertEqual(keys["Hide Marvek Tolin"], ("h", ["command"]))

    def test_a_running_name_with_an_ampersand_is_shown_unchanged(self):
        helper = os.environ.get("MT_MENU_TABLE")
        if not helper:
            self.skipTest("MT_MENU_TABLE is not set")
        run = subprocess.run([helper, "Marvek Tolin", "1.0.0", "R&D Tools"], capture_output=True,
                             text=True, check=True)
        titles = [i.get("title") for i in read_table(run.stdout)["menus"][0]["items"]]
        self.assertIn("Hide R&D Tools", titles)


class CompareTest(unittest.TestCase):
    def setUp(self):
        self.table = model_table()

    def test_the_installed_model_with_appkit_s_additions_passes_with_notes(self):
        failures, notes = menu_bar_failures(self.table, installed(self.table), STAGED_OFF)
        self.assertEqual(failures, [])
        self.assertIn("Edit > Emoji & Symbols: added by the system", notes)
        self.assertIn("Window > Fill: added by the system", notes)
        self.assertIn("Help > Search: added by the system", notes)

    def test_each_fault_is_told(self):
        def change(menus, menu, title, **values):
            item(menus, menu, title).update(values)

        def remove(menus, menu, title):
            found = next(m for m in menus if m["title"] == menu)
            found["items"].remove(item(menus, menu, title))

        def extra(menus, menu, at):
            next(m for m in menus if m["title"] == menu)["items"].insert(
                at, {"title": "Preferences…", "enabled": True, "key": ",", "modifiers": 0})

        def swap(menus, menu, first, second):
            items = next(m for m in menus if m["title"] == menu)["items"]
            a, b = items.index(item(menus, menu, first)), items.index(item(menus, menu, second))
            items[a], items[b] = items[b], items[a]

        for name, fault, message in [
            ("Redo without Shift", lambda m: change(m, "Edit", "Redo", modifiers=0),
             "Edit > Redo: Command-Z, not Shift-Command-Z"),
            ("a key on Zoom", lambda m: change(m, "Window", "Zoom", key="Z", modifiers=0),
             "Window > Zoom: Command-Z, not no key equivalent"),
            ("full screen without Control",
             lambda m: change(m, "View", "Enter Full Screen", modifiers=0),
             "View > Enter Full Screen: Command-F, not Control-Command-F"),
            ("Hide Others with Shift",
             lambda m: change(m, "Marvek Tolin", "Hide Others", modifiers=AX_SHIFT),
             "Hide Others: Shift-Command-H, not Option-Command-H"),
            ("another key", lambda m: change(m, "Edit", "Copy", key="K"),
             "Edit > Copy: Command-K, not Command-C"),
            ("Minimize disabled", lambda m: change(m, "Window", "Minimize", enabled=False),
             "Window > Minimize: disabled, not enabled"),
            ("Redo enabled with nothing to redo", lambda m: change(m, "Edit", "Redo", enabled=True),
             "Edit > Redo: enabled, not disabled"),
            ("Select All missing", lambda m: remove(m, "Edit", "Select All"),
             "Edit > Select All: missing"),
            ("Cut after Copy", lambda m: swap(m, "Edit", "Cut", "Copy"), "out of order"),
            ("an item of the app's own in File", lambda m: extra(m, "File", 1),
             "File: items ['Close Window', 'Preferences…']"),
            ("an item of the app's own in the app menu", lambda m: extra(m, "Marvek Tolin", 2),
             "Marvek Tolin: items"),
            ("a separator missing", lambda m: m[0]["items"].pop(1), "Marvek Tolin: items"),
            ("menus in another order", lambda m: m.insert(1, m.pop(2)),
             "the menu bar is ['Marvek Tolin', 'Edit', 'File'"),
            ("a menu disabled", lambda m: m[3].update(enabled=False), "View: the menu is disabled"),
        ]:
            with self.subTest(name):
                menus = installed(copy.deepcopy(self.table))
                fault(menus)
                failures, _notes = menu_bar_failures(self.table, menus, STAGED_OFF)
                self.assertTrue(failures, "no failure")
                self.assertTrue(any(message in f for f in failures), failures)

    def test_separators_are_not_held_against_a_menu_appkit_adds_to(self):
        menus = installed(self.table)
        edit = next(m for m in menus if m["title"] == "Edit")
        edit["items"] = [i for i in edit["items"] if i["title"] is not None]
        failures, _notes = menu_bar_failures(self.table, menus, STAGED_OFF)
        self.assertEqual(failures, [])


if __name__ == "__main__":
    unittest.main()
