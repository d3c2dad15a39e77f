#!/usr/bin/env python3
"""Makes forkopen/resources/forkopen.png, the desktop's icon, from the rows
of the FORKOPEN icon in forkopen/resources/icon.cpp, so that both show the
same picture.

Dark pixels become black.  Light pixels inside the picture (the page, the
windows) become white, and the light around it, reached from the edge,
becomes transparent, so the icon sits on any panel or menu background.

Usage: scripts/make_icon_png.py [icon.cpp] [forkopen.png]
"""
import re
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZE = 64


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


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(dark):
    around = outside(dark)
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)  # no filter
        for x in range(SIZE):
            if dark[y][x]:
                raw += b"\x00\x00\x00\xff"
            elif around[y][x]:
                raw += b"\xff\xff\xff\x00"
            else:
                raw += b"\xff\xff\xff\xff"
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    source = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "forkopen/resources/icon.cpp"
    target = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "forkopen/resources/forkopen.png"
    target.write_bytes(png(read_rows(source)))
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
