#!/usr/bin/env python3
"""Prints the tray icons of Wine's desktop process as the X server shows them, one
line each, in root coordinates:

    docked X Y WIDTH HEIGHT      an icon window embedded in a panel's tray (XEMBED)
    standalone X Y WIDTH HEIGHT  Wine's own "Wine System Tray" window, when no panel
                                 took the icons

Only windows the X server shows (mapped and viewable) are listed."""
import ctypes
import sys

c_ulong = ctypes.c_ulong
IS_VIEWABLE = 2


class WindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", c_ulong),
        ("backing_pixel", c_ulong), ("save_under", ctypes.c_int), ("colormap", c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


def main():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, c_ulong, ctypes.POINTER(c_ulong), ctypes.POINTER(c_ulong),
                             ctypes.POINTER(ctypes.POINTER(c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, c_ulong, c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                     c_ulong, ctypes.POINTER(c_ulong), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(c_ulong), ctypes.POINTER(c_ulong),
                                     ctypes.POINTER(ctypes.c_void_p)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, c_ulong, ctypes.POINTER(WindowAttributes)]
    x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, c_ulong, c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(c_ulong)]
    x.XFree.argtypes = [ctypes.c_void_p]
    # A window that goes away while it is looked at is only skipped.
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    ignore = handler_type(lambda display, event: 0)
    x.XSetErrorHandler.argtypes = [handler_type]
    x.XSetErrorHandler(ignore)

    display = x.XOpenDisplay(None)
    if not display:
        print("no display", file=sys.stderr)
        return 1
    root = x.XDefaultRootWindow(display)
    xembed_info = x.XInternAtom(display, b"_XEMBED_INFO", 0)
    wm_class = x.XInternAtom(display, b"WM_CLASS", 0)
    wm_name = x.XInternAtom(display, b"WM_NAME", 0)

    def text_property(window, atom):
        kind, format_, count, after = c_ulong(), ctypes.c_int(), c_ulong(), c_ulong()
        data = ctypes.c_void_p()
        if x.XGetWindowProperty(display, window, atom, 0, 256, 0, 0, ctypes.byref(kind), ctypes.byref(format_),
                                ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0:
            return None
        if not kind.value:
            return None
        value = ctypes.string_at(data, count.value * (format_.value // 8)) if data else b""
        x.XFree(data)
        return value

    def shown(window):
        attributes = WindowAttributes()
        if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            return None
        if attributes.map_state != IS_VIEWABLE:
            return None
        left, top, child = ctypes.c_int(), ctypes.c_int(), c_ulong()
        x.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(left), ctypes.byref(top),
                                ctypes.byref(child))
        return left.value, top.value, attributes.width, attributes.height

    def walk(window):
        found_root, parent = c_ulong(), c_ulong()
        children, count = ctypes.POINTER(c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(display, window, ctypes.byref(found_root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            return
        kids = [children[i] for i in range(count.value)]
        if children:
            x.XFree(children)
        for kid in kids:
            of_wine = (text_property(kid, wm_class) or b"").split(b"\0")[0] == b"explorer.exe"
            if of_wine and window != root and text_property(kid, xembed_info) is not None:
                place = shown(kid)
                if place:
                    print("docked %d %d %d %d" % place)
            elif of_wine and text_property(kid, wm_name) == b"Wine System Tray":
                place = shown(kid)
                if place:
                    print("standalone %d %d %d %d" % place)
            walk(kid)

    walk(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
