"""A video file, a CSS animation and the camera's preview show on the screen and keep moving."""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest

from pathlib import Path

from harness import TOOL_TIMEOUT, AppTestCase, descendants, wait_until
from vp8_clip import make_clip  # in tools/, which harness puts on the path

# What a full-intensity colour-bar frame shows: white, yellow, cyan, green, magenta, red, blue.
BARS = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0), (255, 0, 255), (255, 0, 0),
        (0, 0, 255)]
STRIP = (0x20, 0x50, 0xD0)
BLOCK = (0xF0, 0xA0, 0x20)
# Video goes through a lossy codec and scaling; the animation's colours are drawn as they are.
VIDEO_TOLERANCE = 48
DRAWN_TOLERANCE = 6
# How many screenshots of a panel must differ before it counts as moving.
DISTINCT_SHOTS = 3
PROBES = 40


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def nearest(colour, palette, tolerance):
    return next((index for index, expected in enumerate(palette)
                 if near(colour, expected, tolerance)), None)


def check_bars(line):
    """Colour bars scrolling by: most probes on a bar, several bars in view."""
    bars = [nearest(colour, BARS, VIDEO_TOLERANCE) for colour in line]
    on_bars = [bar for bar in bars if bar is not None]
    if len(on_bars) < 0.8 * len(line) or len(set(on_bars)) < 4:
        return f"not the colour bars: {sorted(set(line))}"
    return None


def check_strip(line):
    """The orange block on the blue strip; an edge pixel may blend the two."""
    kinds = [nearest(colour, [STRIP, BLOCK], DRAWN_TOLERANCE) for colour in line]
    if kinds.count(None) > 2 or 0 not in kinds or 1 not in kinds:
        return f"not the block on the strip: {sorted(set(line))}"
    return None


def check_camera(line):
    """The simulated camera's picture: a light dial on black, all in greys."""
    grey = all(max(colour) - min(colour) <= 12 for colour in line)
    if not grey or (0, 0, 0) not in line or max(max(colour) for colour in line) < 128:
        return f"not the camera's dial: {sorted(set(line))}"
    return None


# Each panel of the page: its probe line's height as a fraction of the panel, and the colours
# the line must show.
PANELS = {
    "clip": (0.3, check_bars),
    "strip": (0.5, check_strip),
    "camera": (0.31, check_camera),
}


class Screen:
    """One screenshot as raw pixels."""

    def __init__(self, display):
        png = subprocess.run(["import", "-window", "root", "png:-"], env=display.env(),
                             check=True, capture_output=True, timeout=TOOL_TIMEOUT).stdout
        self.pixels = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                                     check=True, capture_output=True,
                                     timeout=TOOL_TIMEOUT).stdout
        self.width = display.width

    def pixel(self, x, y):
        start = 3 * (y * self.width + x)
        return tuple(self.pixels[start:start + 3])

    def digest(self, x, y, width, height):
        rows = hashlib.sha256()
        for row in range(y, y + height):
            start = 3 * (row * self.width + x)
            rows.update(self.pixels[start:start + 3 * width])
        return rows.hexdigest()


class Rendering(AppTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with tempfile.TemporaryDirectory(prefix="mt-e2e-clip-") as folder:
            cls.clip = make_clip(os.path.join(folder, "clip.webm"))

    def screen_panels(self, window, seen):
        """Where each panel the page reported is on the screen: x, y, width, height, inset by a
        few pixels so that no probe lands on an edge that the scaling blends."""
        x, y, width, height = self.geometry(window)
        scale = width / seen["innerWidth"]
        top = y + height - round(seen["innerHeight"] * scale)
        boxes = {}
        inset = 4
        for name, panel in seen["panels"].items():
            boxes[name] = (round(x + panel["x"] * scale) + inset,
                           round(top + panel["y"] * scale) + inset,
                           round(panel["width"] * scale) - 2 * inset,
                           round(panel["height"] * scale) - 2 * inset)
        return boxes

    def test_video_animation_and_camera_render_and_advance(self):
        self.own.add_route("/clip.webm", lambda _request: (200, {
            "Content-Type": "video/webm", "Cache-Control": "no-store"}, self.clip))
        self.serve_start_page("render.html")
        self.launch()
        window = self.main_window()
        seen = self.report("render")
        print(f"\nframes in 2 s: video {seen['clipFrames']}, camera {seen['cameraFrames']}, "
              f"animation {seen['animationFrames']}", file=sys.stderr)

        # The page's own view: each source played and presented frames.
        self.assertNotIn("clipError", seen)
        self.assertNotIn("cameraError", seen)
        self.assertEqual(seen["clipSize"], [320, 240])
        self.assertGreater(seen["cameraSize"][0], 0)
        for count in ("clipFrames", "cameraFrames", "animationFrames"):
            self.assertGreater(seen[count], 0, count)
        self.assertGreater(seen["clipAdvance"], 0)
        self.assertGreater(seen["animationAdvance"], 0)

        # The screen's: each panel shows its own colours, and its pixels change over time.
        boxes = self.screen_panels(window, seen)
        shots = {name: set() for name in PANELS}

        def moving():
            screen = Screen(self.display)
            for name, (height, check) in PANELS.items():
                x, y, width, panel_height = boxes[name]
                row = y + round(height * panel_height)
                line = [screen.pixel(x + (width - 1) * step // (PROBES - 1), row)
                        for step in range(PROBES)]
                problem = check(line)
                self.assertIsNone(problem, name)
                shots[name].add(screen.digest(*boxes[name]))
            return all(len(digests) >= DISTINCT_SHOTS for digests in shots.values())

        # Well inside the clip's length, so that its end cannot pass for a frozen screen.
        try:
            wait_until(moving, timeout=20, what="every panel to change on the screen")
        except AssertionError as failure:
            distinct = {name: len(digests) for name, digests in shots.items()}
            raise AssertionError(f"{failure}; distinct screenshots per panel: {distinct}") from None


# What the program may set for the toolkit and the engine, which its engine's processes inherit.
RENDERER_VARIABLES = ("GSK_RENDERER", "WEBKIT_SKIA_ENABLE_CPU_RENDERING")
WEB_PROCESS = "WebKitWebProces"  # the kernel keeps 15 characters of a command's name


class Renderers(AppTestCase):
    def engine_sees(self, env):
        """The renderer variables in the environment the engine's web process started with."""
        process = self.launch(env=env)
        self.main_window()
        self.report("blank")
        web = wait_until(lambda: [pid for pid, name in descendants(process.pid)
                                  if name == WEB_PROCESS], what="the engine's web process")
        with open(f"/proc/{web[0]}/environ", "rb") as environ:
            pairs = [entry.split(b"=", 1) for entry in environ.read().split(b"\0") if entry]
        return {name.decode(): value.decode() for name, value in pairs
                if name.decode() in RENDERER_VARIABLES}

    def test_the_persons_own_renderer_variables_reach_the_engine_unchanged(self):
        theirs = {"GSK_RENDERER": "gl", "WEBKIT_SKIA_ENABLE_CPU_RENDERING": "0"}
        self.assertEqual(self.engine_sees(theirs), theirs)

    def test_without_a_gpu_the_toolkit_and_the_engine_paint_on_the_cpu(self):
        if any(Path("/dev/dri").glob("renderD*")):
            self.skipTest("this machine has a render node: which renderers it gets is the "
                          "unit table's to say")
        unset = {name: None for name in RENDERER_VARIABLES}
        self.assertEqual(self.engine_sees(unset),
                         {"GSK_RENDERER": "cairo", "WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1"})


if __name__ == "__main__":
    unittest.main()
