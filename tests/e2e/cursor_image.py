#!/usr/bin/env python3
"""Prints what the X server shows as the pointer now: its size, hot spot and a
digest of its pixels, read through the XFixes extension."""
import ctypes
import hashlib
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short),
        ("y", ctypes.c_short),
        ("width", ctypes.c_ushort),
        ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort),
        ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("no display")
        return 1
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        print("no cursor image")
        return 1
    c = image.contents
    count = c.width * c.height
    pixels = bytes(bytearray(b for i in range(count) for b in (c.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little")))
    print(f"{c.width}x{c.height} hot {c.xhot},{c.yhot} {hashlib.sha1(pixels).hexdigest()}")
    x11.XFree(image)
    x11.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main())
