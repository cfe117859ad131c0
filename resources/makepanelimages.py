#!/usr/bin/env python3
"""Writes the placeholder pictures of the home page tiles, the phone picture
inbox and the recent-logins panel (solid shapes, a few hundred bytes each).
Run from this folder: python3 makepanelimages.py
The inbox's "weixin.jpg" is the JPEG form of the "weixin.png" written here."""
from makeimages import write_all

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


write_all(PICTURES)
