"""What the smoke run concludes from a screenshot and from the window's geometry; no Mac needed.

Geometry is in points with the origin at the main screen's top-left corner, as the accessibility
interface reports a window: a rectangle is (left, top, width, height).
"""

import struct
from pathlib import Path

# Wide enough for a display whose colour profile is not sRGB, narrow enough to tell the page from
# the window's near-black and the desktop.
TOLERANCE = 24
# Points of slack for edges that AppKit rounds.
SLACK = 2


def bmp_header(data):
    """A 24- or 32-bit BMP's pixel offset, width, height (negative when rows are stored top-down),
    bytes a pixel and bytes a stored row."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    size = bits // 8
    return offset, width, height, size, (width * size + 3) & ~3


def bmp_size(path):
    """A BMP's width and height in pixels."""
    _offset, width, height, _size, _row = bmp_header(Path(path).read_bytes())
    return width, abs(height)


def bmp_region(path, rect, step=3):
    """Every `step`-th pixel of every `step`-th row of `rect` (left, top, width, height in pixels
    from the top-left) of a 24- or 32-bit BMP, as (red, green, blue); rows stored bottom-up (the
    usual) or top-down alike."""
    data = Path(path).read_bytes()
    offset, _width, height, size, row = bmp_header(data)
    left, top, region_width, region_height = rect
    samples = []
    for y in range(top, top + region_height, step):
        stored = abs(height) - 1 - y if height > 0 else y
        start = offset + stored * row
        for x in range(left, left + region_width, step):
            blue, green, red = data[start + x * size:start + x * size + 3]
            samples.append((red, green, blue))
    return samples


def bmp_samples(path, step=4):
    """Every `step`-th pixel of every `step`-th row of a whole 24- or 32-bit BMP."""
    width, height = bmp_size(path)
    return bmp_region(path, (0, 0, width, height), step)


def near(a, b, tolerance=TOLERANCE):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def colour_share(samples, colour):
    return sum(near(sample, colour) for sample in samples) / len(samples) if samples else 0.0


def unchanged_share(before, after):
    """The share of samples that are the same in two screenshots of one screen."""
    if not before or len(before) != len(after):
        return 0.0
    return sum(near(a, b, 8) for a, b in zip(before, after)) / len(before)


def screen_failures(before, after, colour):
    """Whether the page is on screen, from screenshots before the app started and with it."""
    share = colour_share(after, colour)
    if share >= 0.2:
        return []
    if unchanged_share(before, after) >= 0.98:
        return ["the screenshot is the screen as it was before the app started: this shell may not "
                "record the screen (System Settings, Privacy & Security, Screen Recording), so the "
                "window cannot be seen on it"]
    return [f"the window is not on screen: {share:.1%} of the screen is the page's colour"]


# Every channel at least this: the host page's main text (#E6E9EF), not its grey lines nor the
# accent colour, and not the engine's dim error text.
LIGHT = 200
# The share of the window's content that must be light: a heading and a server's name.
LIGHT_SHARE = 0.0005
# The share that must be the page's near-black: the page fills the window.
DARK_SHARE = 0.6


def content_rect(window, screen, image_size, title_bar):
    """The window's content, below its title bar, in a screenshot's pixels (left, top, width,
    height). `window` is (left, top, width, height) in points from the main screen's top-left, as
    the accessibility interface reports it; `screen` the main screen's frames in points; the
    screenshot of the main screen is `image_size` pixels, which tells points from pixels."""
    scale = image_size[0] / screen["frame"][2]
    left, top, width, height = window
    x0 = max(0, round(left * scale))
    y0 = max(0, round((top + title_bar) * scale))
    x1 = min(image_size[0], round((left + width) * scale))
    y1 = min(image_size[1], round((top + height) * scale))
    return (x0, y0, max(0, x1 - x0), max(0, y1 - y0))


def host_page_failures(before, after, content, background):
    """Whether the window shows the host's own page: its near-black `background` over most of the
    window's `content` pixels, with light text on it. `before` and `after` are samples of the
    whole screen before the app started and now."""
    if unchanged_share(before, after) >= 0.98:
        return ["the screenshot is the screen as it was before the app started: this shell may not "
                "record the screen, so the window cannot be seen on it"]
    if not content:
        return ["the window's content is not on the screenshot"]
    failures = []
    dark = colour_share(content, background)
    if dark < DARK_SHARE:
        failures.append(f"the window is not the host's page: {dark:.1%} of it is the page's "
                        "near-black")
    light = sum(min(sample) >= LIGHT for sample in content) / len(content)
    if light < LIGHT_SHARE:
        failures.append(f"no legible text on the window: {light:.3%} of it is light")
    return failures


def host_page_in_screenshot(before, path, window, screen, title_bar, background):
    """host_page_failures for the window at `window` (points) on the screenshot at `path`."""
    rect = content_rect(window, screen, bmp_size(path), title_bar)
    return host_page_failures(before, bmp_samples(path), bmp_region(path, rect), background)


def visible_area(screen):
    """The screen's visible frame, from AppKit's bottom-left coordinates to top-left ones."""
    _, _, _, screen_height = screen["frame"]
    x, y, width, height = screen["visible"]
    return (x, screen_height - (y + height), width, height)


def inside(window, area, slack=SLACK):
    left, top, width, height = window
    a_left, a_top, a_width, a_height = area
    return (left >= a_left - slack and top >= a_top - slack
            and left + width <= a_left + a_width + slack
            and top + height <= a_top + a_height + slack)


def close(a, b, slack=SLACK):
    return abs(a - b) <= slack


def window_failures(states, screen, title, content, min_content, title_bar):
    """The window zoomed at start, restored by Window > Zoom, and after being made too small.

    `states` holds "zoomed", "restored" and "shrunk", each {"title", "frame"}; `content` and
    `min_content` are (width, height) of the content area; `title_bar` is its height in points.
    """
    failures = []
    area = visible_area(screen)
    for stage, state in states.items():
        if state.get("title") != title:
            failures.append(f"{stage}: the title is {state.get('title')!r}, not {title!r}")
    zoomed = states["zoomed"]["frame"]
    if not all(close(a, b) for a, b in zip(zoomed, area)):
        failures.append(f"not zoomed to the visible area {area}: {zoomed}")
    # Restored: the defined size where the system centred it, as AppKit constrains a titled
    # window (the title bar below the menu bar, the height within the screen), nothing more.
    restored = states["restored"]["frame"]
    full = content[1] + title_bar
    room = screen["frame"][3] - area[1]
    lowest, highest = min(full, area[3]), min(full, room)
    if restored[1] < area[1] - SLACK:
        failures.append(f"restored, the window {restored} leaves the visible area {area} "
                        "at the top")
    if not (close(restored[2], content[0])
            and lowest - SLACK <= restored[3] <= highest + SLACK):
        failures.append(f"restored to {restored[2]} x {restored[3]}, not {content[0]} x {full} "
                        f"held to the screen's height ({lowest} to {highest})")
    shrunk = states["shrunk"]["frame"]
    smallest = (min_content[0], min_content[1] + title_bar)
    if not (close(shrunk[2], smallest[0]) and close(shrunk[3], smallest[1])):
        failures.append(f"made smaller than allowed, the window is {shrunk[2]} x {shrunk[3]}, "
                        f"not {smallest[0]} x {smallest[1]}")
    return failures
