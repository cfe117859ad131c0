#!/usr/bin/env python3
"""Writes the placeholder pictures of the main window (solid shapes with a
mark in the middle). Run from this folder: python3 makemainwindowimages.py
The background "home_bg.jpg" is a plain dark-blue JPEG kept as it is."""
from makeimages import write_all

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


write_all(PICTURES)
