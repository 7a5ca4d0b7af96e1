"""The start-up page's server routes: the page (bench/pages/startup.html), its script and its
images. The script (a few hundred KB of data and functions that fill the page's table) and the
images are made here, the same bytes on every run.
"""

import json
import struct
import zlib
from pathlib import Path

PAGES = Path(__file__).resolve().parent / "pages"
PAGE = PAGES / "startup.html"
FRAMES_PAGE = PAGES / "frames.html"
IMAGES = 4
IMAGE_SIZE = (640, 360)


def _numbers(seed):
    """A fixed stream of pseudo-random 31-bit numbers (a linear congruential generator)."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % (1 << 31)
        yield state


def script(records=3500, helpers=500):
    """The page's script: a table of records, many small functions, and the code that uses some
    of them to fill the results table."""
    draw = _numbers(7)
    names = ["Ada", "Bo", "Cem", "Dana", "Eli", "Fay", "Gus", "Hana", "Ivo", "Jun", "Kai", "Lea"]
    courses = ["Algebra", "Biology", "Chemistry", "Drawing", "Economics", "French", "Geology"]
    rows = [[f"{names[next(draw) % len(names)]} {chr(65 + next(draw) % 26)}.",
             courses[next(draw) % len(courses)], [next(draw) % 101 for _ in range(6)],
             next(draw) % 5 == 0] for _ in range(records)]
    parts = ["'use strict';", f"const RECORDS = {json.dumps(rows, separators=(',', ':'))};"]
    for n in range(helpers):
        a, b, c = (next(draw) % 97 + 1 for _ in range(3))
        parts.append(
            f"function weigh{n}(scores, late) {{\n"
            f"  let total = 0;\n"
            f"  for (let i = 0; i < scores.length; i += 1) {{\n"
            f"    total += scores[i] * ((i % {a}) + {b});\n"
            f"  }}\n"
            f"  const mean = total / (scores.length * {b + a // 2});\n"
            f"  return late ? Math.max(0, mean - {c % 15}) : Math.min(100, mean + {c % 3});\n"
            f"}}")
    parts.append(f"const WEIGHTS = [{', '.join(f'weigh{n}' for n in range(helpers))}];")
    parts.append("""
function fillResults() {
  const table = document.getElementById('grades');
  const head = table.insertRow();
  for (const title of ['Student', 'Course', 'Mark']) {
    const cell = document.createElement('th');
    cell.textContent = title;
    head.appendChild(cell);
  }
  let sum = 0;
  RECORDS.forEach(([name, course, scores, late], index) => {
    const mark = WEIGHTS[index % WEIGHTS.length](scores, late);
    sum += mark;
    if (index < 40) {
      const row = table.insertRow();
      for (const text of [name, course, mark.toFixed(1)]) row.insertCell().textContent = text;
    }
  });
  document.getElementById('summary').textContent =
    `${RECORDS.length} marks, mean ${(sum / RECORDS.length).toFixed(1)}.`;
}
fillResults();
""")
    return "\n".join(parts).encode()


def png(width, height, seed):
    """An RGB image: soft gradients with a fixed grain, so that it compresses like a photograph
    more than like a flat drawing."""
    draw = _numbers(seed)
    lines = bytearray()
    for y in range(height):
        lines.append(0)  # no filter
        for x in range(width):
            if x % 4 == 0:
                grain = next(draw) % 16
            lines += bytes(((x * 200 // width + grain) % 256, (y * 180 // height + grain) % 256,
                            (120 + seed * 30 + grain) % 256))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(lines), 6)) + chunk(b"IEND", b""))


def show(server, page):
    """Serves at / the start-up page ("startup") or the frames page ("frames"): the app opens /,
    its address being compiled in."""
    body = (PAGE if page == "startup" else FRAMES_PAGE).read_bytes()
    server.add_route("/", lambda _request: (200, {"Content-Type": "text/html; charset=utf-8"},
                                            body))


def add_frames_routes(server, clip):
    """Serves the frames page's clip (tools/vp8_clip.make_clip's bytes) at /clip.webm."""
    server.add_route("/clip.webm", lambda _request: (
        200, {"Content-Type": "video/webm", "Cache-Control": "no-store"}, clip))


def add_routes(server):
    """Serves the page at /, its script at /app.js and its images at /images/<n>.png."""
    files = {"/": ("text/html; charset=utf-8", PAGE.read_bytes()),
             "/app.js": ("text/javascript; charset=utf-8", script())}
    for n in range(1, IMAGES + 1):
        files[f"/images/{n}.png"] = ("image/png", png(*IMAGE_SIZE, n))
    for path, (content_type, body) in files.items():
        server.add_route(path, lambda _request, t=content_type, b=body: (
            200, {"Content-Type": t}, b))
    return {path: len(body) for path, (_type, body) in files.items()}
