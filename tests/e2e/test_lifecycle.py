"""How the app ends, its menu bar, and what it keeps between runs."""

import signal
import unittest

from harness import AppTestCase, wait_until

MENUS = ["Marvek Tolin", "File", "Edit", "View", "Window"]
# Each menu's items as shown: the item's text, then its accelerator when it has one.
ITEMS = {
    "Marvek Tolin": [["About Marvek Tolin"], ["Hide Marvek Tolin", "Ctrl+H"],
                     ["Quit Marvek Tolin", "Ctrl+Q"]],
    "File": [["Close Window", "Ctrl+W"]],
    "Edit": [["Undo", "Ctrl+Z"], ["Redo", "Shift+Ctrl+Z"], ["Cut", "Ctrl+X"], ["Copy", "Ctrl+C"],
             ["Paste", "Ctrl+V"], ["Select All", "Ctrl+A"]],
    "View": [["Toggle Full Screen", "F11"]],
    "Window": [["Minimize", "Ctrl+M"], ["Zoom"], ["Close Window", "Ctrl+W"]],
}
# The letter's colour in the application's icon (packaging/icons).
ICON_TEAL = (66, 206, 177)


def nodes(tree, role):
    """Every node of `role`, depth first; a node is [role, name, children]."""
    found = [tree] if tree[0] == role else []
    for child in tree[2]:
        found.extend(nodes(child, role))
    return found


def names(tree, role):
    return [node[1] for node in nodes(tree, role)]


def item_texts(entry):
    """What a menu item shows: its label and its shortcut's, as labels of its own (GTK 4.8), or as
    its name and its shortcut attribute (GTK 4.18)."""
    labels = names(entry, "label")
    if labels:
        return labels
    return [entry[1]] + ([entry[3]] if entry[3] else [])


def open_menu_items(tree, menu):
    """The items of `menu` while it is open: its popover hangs under its menu-bar item."""
    for bar in nodes(tree, "menu bar"):
        for item in bar[2]:
            if item[1] == menu:
                return [item_texts(entry) for entry in nodes(item, "menu item")[1:]] or None
    return None


class Ending(AppTestCase):
    def test_every_way_of_ending_gives_status_0_and_no_output(self):
        ways = {
            "Ctrl+W": lambda process, window: self.keys(window, "ctrl+w"),
            "Ctrl+Q": lambda process, window: self.keys(window, "ctrl+q"),
            "window manager's close": lambda process, window: self.close_window(window),
            "SIGTERM": lambda process, window: process.send_signal(signal.SIGTERM),
            "SIGINT": lambda process, window: process.send_signal(signal.SIGINT),
        }
        for name, end in ways.items():
            with self.subTest(ended_by=name):
                process = self.launch()
                window = self.main_window()
                self.report("blank")
                end(process, window)
                status, stderr = self.finish(process, timeout=10)
                self.assertEqual((status, stderr), (0, ""))

    def test_a_frame_asking_to_print_opens_nothing_and_holds_off_no_ending(self):
        ways = {
            "SIGTERM": lambda process, window: process.send_signal(signal.SIGTERM),
            "Ctrl+Q": lambda process, window: self.keys(window, "ctrl+q"),
        }
        for name, end in ways.items():
            with self.subTest(ended_by=name):
                self.serve_start_page("print-frame.html")
                process = self.launch()
                window = self.main_window()
                self.assertEqual(self.report("print-frame")["printed"], "returned")
                self.assertEqual(self.xdo("search", "--onlyvisible", "--name", "Print").split(),
                                 [])
                end(process, window)
                self.assertEqual(self.finish(process, timeout=10), (0, ""))


class MenuBar(AppTestCase):
    def test_shows_the_five_menus_and_their_items(self):
        self.launch()
        window = self.main_window()
        self.report("blank")
        tree = wait_until(self.accessible_tree, what="the accessible tree")
        bars = nodes(tree, "menu bar")
        self.assertEqual(len(bars), 1)
        self.assertEqual([item[1] for item in bars[0][2]], MENUS)

        # Walk the menus with the keyboard: F10 opens the first, Right the next, each in turn.
        self.keys(window, "F10")
        for menu in MENUS:
            with self.subTest(menu=menu):
                shown = wait_until(lambda: open_menu_items(self.accessible_tree(), menu),
                                   what=f"the {menu} menu")
                self.assertEqual(shown, ITEMS[menu])
            self.keys(window, "Right")
        self.keys(window, "Escape", "Escape")

    def choose(self, window, menu, key):
        """Opens `menu` with the keyboard, one menu at a time, and presses `key` in it: Return
        for its first item, or an item's mnemonic."""
        self.keys(window, "F10")
        for current in MENUS[:MENUS.index(menu) + 1]:
            wait_until(lambda: open_menu_items(self.accessible_tree(), current),
                       what=f"the {current} menu")
            self.keys(window, "Right" if current != menu else key)

    def test_about_shows_only_the_name_the_version_and_the_icon(self):
        self.launch()
        window = self.main_window()
        self.report("blank")
        self.choose(window, "Marvek Tolin", "Return")
        about = wait_until(lambda: self.xdo("search", "--onlyvisible", "--name",
                                            "^About Marvek Tolin$").split(),
                           what="the About window")
        self.assertEqual(len(about), 1)
        def about_texts():
            frames = [frame for frame in nodes(self.accessible_tree(), "frame")
                      if frame[1] == "About Marvek Tolin"]
            return names(frames[0], "label") if frames else None
        shown = wait_until(about_texts, what="the About window's texts")
        self.assertEqual([text for text in shown if text], ["Marvek Tolin", "1.0.0"])
        # The icon's picture: the teal of its letter, which nothing else in the window has.
        def icon_shown():
            colours = self.display.region_colours(*self.geometry(about[0]))
            return any(max(abs(a - b) for a, b in zip(colour, ICON_TEAL)) <= 12
                       for colour in colours)
        wait_until(icon_shown, what="the application's icon in the About window")

    def test_edit_items_copy_and_paste_in_a_text_field(self):
        self.serve_start_page("edit.html")
        self.launch()
        window = self.main_window()
        self.report("edit-ready")
        self.choose(window, "Edit", "a")  # Select _All
        self.choose(window, "Edit", "c")  # _Copy
        self.keys(window, "Tab")
        self.report("target-focused")
        self.choose(window, "Edit", "p")  # _Paste
        self.assertEqual(self.report("pasted")["value"], "copied through the menu")

    def test_the_page_sees_its_editing_keys_first(self):
        self.serve_start_page("edit.html")
        self.launch()
        window = self.main_window()
        self.report("edit-ready")
        # The page takes Ctrl+Z for itself; the others go on to the engine.
        self.keys(window, "ctrl+z", "ctrl+a", "ctrl+c", "Tab")
        self.report("target-focused")
        self.keys(window, "ctrl+v")
        self.assertEqual(self.report("pasted")["value"], "copied through the menu")
        seen = self.report("keys")
        self.assertEqual(seen["keys"], ["z", "a", "c", "v"])


class BetweenRuns(AppTestCase):
    def test_the_window_opens_as_defined_whatever_happened_before(self):
        first = self.launch()
        window = self.main_window()
        self.report("blank")
        self.wmctrl("-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
        wait_until(lambda: self.size(window) == (1728, 1080), what="the restored size")
        self.xdo("windowmove", window, "10", "10")
        self.xdo("windowsize", window, "1300", "800")
        wait_until(lambda: self.size(window) == (1300, 800), what="the new size")
        self.wmctrl("-i", "-c", window)
        self.assertEqual(self.finish(first)[0], 0)

        self.launch()
        window = self.main_window()
        self.report("blank")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", self.wm_state(window))
        self.wmctrl("-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
        wait_until(lambda: self.size(window) == (1728, 1080), what="the default size")


if __name__ == "__main__":
    unittest.main()
