#!/usr/bin/env python3
"""Draws the UI's pictures and writes their sprite assets.

Run by hand from the repository root after changing a picture here, then
commit the script and what it wrote:

    python3 scripts/gen-ui.py

It writes
  ui/coin.png, ui/Coin.json   the coin: a gold disc with a darker rim and a
                              light stamp, the icon that flies to the counter

Running it twice writes the same bytes.
"""
import json
import math
import os
import struct
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_png(path, size, pixel):
    """pixel(x, y) -> (r, g, b, a), 0..255; x, y in 0..size-1 from the top-left."""
    rows = b"".join(b"\x00" + bytes(c for x in range(size) for c in pixel(x, y)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(png)


def write_json(path, data):
    with open(os.path.join(ASSETS, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def coin(x, y, size=64):
    c = (size - 1) / 2
    r = math.hypot(x - c, y - c) / (size / 2)   # 0 at the centre, 1 at the edge
    if r > 1:
        return (0, 0, 0, 0)
    alpha = 255 if r < 0.96 else int(255 * (1 - r) / 0.04)
    if r > 0.8:
        return (200, 130, 20, alpha)              # the rim
    if 0.52 < r < 0.6:
        return (255, 236, 150, alpha)             # the stamp's ring
    shade = 1 - 0.25 * ((y - c) / c)              # lighter at the top
    return (min(255, int(245 * shade)), min(255, int(185 * shade)), 40, alpha)


def main():
    write_png("ui/coin.png", 64, coin)
    write_json("ui/Coin.json", {"type": "Sprite", "fields": {"texture": "ui/coin.png"}})


if __name__ == "__main__":
    main()
