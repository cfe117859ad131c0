#!/usr/bin/env python3
"""Writes the placeholder pictures of the home page tiles, the phone picture
inbox and the recent-logins panel (solid shapes, a few hundred bytes each).
Run from this folder: python3 makepanelimages.py
The inbox's "weixin.jpg" is the JPEG form of the "weixin.png" written here."""
import struct
import zlib

GREY = (49, 47, 48, 255)
DARK = (38, 36, 37, 255)
MARK = (100, 94, 94, 255)
LIGHT = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)

# name: (width, height, (r, g, b, a) fill, (r, g, b, a) mark in the middle)
PICTURES = {
    "link_back.png": (26, 26, CLEAR, LIGHT),
    "arrow.png": (40, 30, CLEAR, (0, 0, 0, 255)),
    "Close.png": (30, 30, CLEAR, (90, 90, 90, 255)),
    "order_close.png": (20, 20, CLEAR, (120, 120, 120, 255)),
    "weixin.png": (85, 75, LIGHT, (0, 0, 0, 255)),
}
for stem in ("pro", "album", "order", "case", "tv", "client", "company"):
    PICTURES["home_%s_mark.png" % stem] = (48, 48, GREY, MARK)
    PICTURES["home_%s_light.png" % stem] = (48, 48, DARK, LIGHT)


def png(width, height, fill, mark):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            inside = width // 4 <= x < width - width // 4 and height // 4 <= y < height - height // 4
            row += bytes(mark if inside else fill)
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


for name, (w, h, fill, mark) in PICTURES.items():
    with open("images/" + name, "wb") as f:
        f.write(png(w, h, fill, mark))
