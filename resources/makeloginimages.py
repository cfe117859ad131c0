#!/usr/bin/env python3
"""Writes the placeholder pictures of the sign-in window (solid shapes).
Run from this folder: python3 makeloginimages.py"""
import struct
import zlib

# name: (width, height, (r, g, b, a) fill, (r, g, b, a) mark in the middle)
PICTURES = {
    "login_bg1.png": (192, 108, (40, 60, 90, 255), (70, 100, 140, 255)),
    "login_icon_user.png": (20, 20, (0, 0, 0, 0), (150, 150, 150, 255)),
    "login_icon_pwd.png": (20, 20, (0, 0, 0, 0), (120, 120, 120, 255)),
    "login_ico_user_rbtw.png": (24, 24, (0, 0, 0, 0), (221, 184, 119, 255)),
    "login_icon_pwd_rbtw.png": (24, 24, (0, 0, 0, 0), (200, 160, 100, 255)),
    "login_unselected.png": (16, 16, (255, 255, 255, 255), (255, 255, 255, 255)),
    "login_select.png": (16, 16, (255, 255, 255, 255), (255, 68, 0, 255)),
    "login_unselected_rbtw.png": (16, 16, (255, 255, 255, 255), (255, 255, 255, 255)),
    "login_select_rbtw.png": (16, 16, (255, 255, 255, 255), (221, 184, 119, 255)),
    "button_exit.png": (245, 30, (205, 207, 208, 255), (205, 207, 208, 255)),
    "button_enter.png": (245, 30, (0, 157, 214, 255), (0, 157, 214, 255)),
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
