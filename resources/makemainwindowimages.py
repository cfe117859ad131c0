#!/usr/bin/env python3
"""Writes the placeholder pictures of the main window (solid shapes with a
mark in the middle). Run from this folder: python3 makemainwindowimages.py
The background "home_bg.jpg" is a plain dark-blue JPEG kept as it is."""
import struct
import zlib

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)

# name: (width, height, (r, g, b, a) fill, (r, g, b, a) mark in the middle)
PICTURES = {
    "home_music_off.png": (30, 30, (90, 90, 90, 255), (160, 160, 160, 255)),
    "home_music_on.png": (30, 30, (254, 69, 0, 255), WHITE),
    "home_bg2.png": (160, 90, CLEAR, (0, 0, 0, 60)),
    "QQ.png": (116, 37, (18, 150, 219, 255), WHITE),
    "mobileDownload.png": (32, 32, CLEAR, (161, 161, 161, 255)),
    "down_mianwindow.png": (32, 32, CLEAR, (120, 200, 120, 255)),
    "home_icon_message.png": (32, 32, CLEAR, (250, 200, 60, 255)),
    "home_icon_settings.png": (32, 32, CLEAR, (200, 200, 200, 255)),
    "home_icon_exit.png": (32, 32, CLEAR, (230, 60, 60, 255)),
    "newversion.png": (32, 32, CLEAR, (90, 170, 250, 255)),
    "home_tv_learn.png": (32, 32, CLEAR, (250, 120, 200, 255)),
    "home_icon_product.png": (60, 60, CLEAR, (255, 140, 0, 255)),
    "home_icon_album.png": (60, 60, CLEAR, (60, 180, 250, 255)),
    "home_icon_order.png": (60, 60, CLEAR, (240, 80, 80, 255)),
    "home_icon_case.png": (60, 60, CLEAR, (120, 200, 90, 255)),
    "home_icon_tv.png": (60, 60, CLEAR, (180, 120, 240, 255)),
    "home_icon_company.png": (60, 60, CLEAR, (250, 210, 60, 255)),
    "home_icon_client.png": (60, 60, CLEAR, (60, 200, 200, 255)),
    "home_icon_grid.png": (60, 60, CLEAR, (200, 200, 200, 255)),
    "recent_login.png": (40, 100, (49, 47, 48, 220), (254, 69, 0, 255)),
    "vomixMobileDownload.png": (280, 280, WHITE, (0, 0, 0, 255)),
}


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
