#!/usr/bin/env python3
"""Writes the placeholder pictures of the sign-in window (solid shapes).
Run from this folder: python3 makeloginimages.py"""
from makeimages import write_all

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


write_all(PICTURES)
