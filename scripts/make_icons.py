#!/usr/bin/env python3
"""Makes the desktop's icons in forkopen/resources/icons/ from the rows of
the FORKOPEN icon in forkopen/resources/icon.cpp, so that all show the same
picture: forkopen-N.png at the sizes of the hicolor theme that menus and
panels ask for, and forkopen.svg for any other size.

Dark pixels become black.  Light pixels inside the picture (the page, the
windows) become white, and the light around it, reached from the edge,
becomes transparent, so the icon sits on any panel or menu background.
The picture is 64 pixels square: larger sizes repeat each pixel, smaller
ones average the pixels each output pixel covers.

Usage: scripts/make_icons.py [icon.cpp] [folder]
"""
import re
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZE = 64
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DARK, WHITE, CLEAR = (0, 0, 0, 255), (255, 255, 255, 255), (255, 255, 255, 0)


def read_rows(source):
    rows = re.findall(r'^\s*"([.#]+)",\s*$', source.read_text(), re.MULTILINE)
    if len(rows) != SIZE or any(len(row) != SIZE for row in rows):
        sys.exit(f"{source}: expected {SIZE} rows of {SIZE} pixels, found {len(rows)}")
    return [[c == "#" for c in row] for row in rows]


def outside(dark):
    """The light pixels that can be reached from the edge through light."""
    seen = [[False] * SIZE for _ in range(SIZE)]
    stack = [(x, y) for x in range(SIZE) for y in (0, SIZE - 1)]
    stack += [(x, y) for y in range(SIZE) for x in (0, SIZE - 1)]
    while stack:
        x, y = stack.pop()
        if not (0 <= x < SIZE and 0 <= y < SIZE) or seen[y][x] or dark[y][x]:
            continue
        seen[y][x] = True
        stack += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    return seen


def colours(dark):
    around = outside(dark)
    return [[DARK if dark[y][x] else CLEAR if around[y][x] else WHITE for x in range(SIZE)]
            for y in range(SIZE)]


def overlap(start, end, pixel):
    return max(0.0, min(end, pixel + 1) - max(start, pixel))


def scaled(picture, size):
    """Each output pixel: the source pixels it covers, weighted by the area
    covered, colour weighted by opacity so the clear edge adds no grey."""
    step = SIZE / size
    out = []
    for oy in range(size):
        row = []
        y0, y1 = oy * step, (oy + 1) * step
        for ox in range(size):
            x0, x1 = ox * step, (ox + 1) * step
            r = g = b = a = 0.0
            for y in range(int(y0), min(SIZE, int(y1 + 0.999))):
                wy = overlap(y0, y1, y)
                for x in range(int(x0), min(SIZE, int(x1 + 0.999))):
                    w = wy * overlap(x0, x1, x) / (step * step)
                    pr, pg, pb, pa = picture[y][x]
                    alpha = w * pa / 255
                    r, g, b, a = r + alpha * pr, g + alpha * pg, b + alpha * pb, a + alpha
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row.append(CLEAR)
        out.append(row)
    return out


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def svg(picture):
    """One rectangle per run of a colour in a row, runs of the same place in
    the rows below joined into one taller rectangle."""
    rects = []
    open_runs = {}
    for y in range(SIZE + 1):
        runs = {}
        x = 0
        while y < SIZE and x < SIZE:
            colour = picture[y][x]
            end = x
            while end < SIZE and picture[y][end] == colour:
                end += 1
            if colour != CLEAR:
                runs[(x, end, colour)] = True
            x = end
        for run, top in list(open_runs.items()):
            if run not in runs:
                x0, x1, colour = run
                rects.append((x0, top, x1 - x0, y - top, colour))
                del open_runs[run]
        for run in runs:
            open_runs.setdefault(run, y)
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"'
             ' shape-rendering="crispEdges">']
    for colour, fill in ((WHITE, "#ffffff"), (DARK, "#000000")):
        lines += [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"/>'
                  for x, y, w, h, c in sorted(rects) if c == colour]
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    source = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "forkopen/resources/icon.cpp"
    folder = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "forkopen/resources/icons"
    folder.mkdir(parents=True, exist_ok=True)
    picture = colours(read_rows(source))
    for size in PNG_SIZES:
        (folder / f"forkopen-{size}.png").write_bytes(png(scaled(picture, size)))
    (folder / "forkopen.svg").write_text(svg(picture))
    print(f"wrote {len(PNG_SIZES)} PNG sizes and forkopen.svg in {folder}")


if __name__ == "__main__":
    main()
