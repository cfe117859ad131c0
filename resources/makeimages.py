#!/usr/bin/env python3
"""Writes the placeholder pictures of the shared widgets, the picture viewers
and the crop editor (solid shapes, a few hundred bytes each). Run from this
folder: python3 makeimages.py"""
import struct
import zlib

# name: (width, height, (r, g, b, a) fill, (r, g, b, a) mark in the middle)
PICTURES = {
    "warning.png": (40, 40, (0, 0, 0, 0), (250, 180, 0, 255)),
    "yes_button.png": (69, 29, (254, 69, 0, 255), (254, 69, 0, 255)),
    "yes_button_press.png": (69, 29, (200, 50, 0, 255), (200, 50, 0, 255)),
    "cancel.png": (69, 29, (217, 217, 217, 255), (217, 217, 217, 255)),
    "cancel_press.png": (69, 29, (170, 170, 170, 255), (170, 170, 170, 255)),
    "product_close.png": (16, 16, (0, 0, 0, 0), (255, 255, 255, 255)),
    "min_exit.png": (25, 20, (49, 47, 48, 255), (160, 160, 160, 255)),
    "min_enter.png": (25, 20, (80, 80, 80, 255), (255, 255, 255, 255)),
    "close_exit.png": (40, 20, (49, 47, 48, 255), (160, 160, 160, 255)),
    "close_enter.png": (40, 20, (232, 17, 35, 255), (255, 255, 255, 255)),
    "help.png": (25, 20, (49, 47, 48, 255), (160, 160, 160, 255)),
    "help_press.png": (25, 20, (80, 80, 80, 255), (255, 255, 255, 255)),
    "del.png": (16, 16, (0, 0, 0, 0), (230, 30, 30, 255)),
    # picture viewers and crop editor
    "retreat_exit.png": (40, 40, (0, 0, 0, 0), (200, 200, 200, 255)),
    "retreat_enter.png": (40, 40, (0, 0, 0, 0), (255, 255, 255, 255)),
    "retreat_press.png": (40, 40, (0, 0, 0, 0), (140, 140, 140, 255)),
    "quit.png": (30, 30, (0, 0, 0, 0), (200, 200, 200, 255)),
    "quit_press.png": (30, 30, (0, 0, 0, 0), (232, 17, 35, 255)),
    "left_exit.png": (60, 60, (0, 0, 0, 0), (200, 200, 200, 200)),
    "left_press.png": (60, 60, (0, 0, 0, 0), (255, 255, 255, 255)),
    "right.png": (60, 60, (0, 0, 0, 0), (200, 200, 200, 200)),
    "right_press.png": (60, 60, (0, 0, 0, 0), (255, 255, 255, 255)),
    "larger.png": (40, 40, (0, 0, 0, 0), (0, 160, 230, 255)),
    "smaller.png": (40, 40, (0, 0, 0, 0), (0, 110, 170, 255)),
    "head.png": (16, 40, (49, 47, 48, 255), (49, 47, 48, 255)),
    "no.png": (32, 32, (0, 0, 0, 0), (230, 30, 30, 255)),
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


def write_all(pictures):
    """Writes each picture of the table into images/."""
    for name, (w, h, fill, mark) in pictures.items():
        with open("images/" + name, "wb") as f:
            f.write(png(w, h, fill, mark))


if __name__ == "__main__":
    write_all(PICTURES)
