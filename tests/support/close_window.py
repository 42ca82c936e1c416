#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Asks X windows to close, as a window manager does when the user closes
one: a WM_DELETE_WINDOW message to each window id given; with none given,
to each id read from standard input, one a line, after printing "ready".

    close_window.py [WINDOW_ID...]
"""
import ctypes
import sys

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

d = x.XOpenDisplay(None)
if not d:
    sys.exit("close_window.py: cannot open the display")
protocols = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
delete = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)


def close(window):
    e = Event()
    e.xclient.type = 33  # ClientMessage
    e.xclient.window = window
    e.xclient.message_type = protocols
    e.xclient.format = 32
    e.xclient.data[0] = delete
    x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
    x.XFlush(d)


if len(sys.argv) > 1:
    for arg in sys.argv[1:]:
        close(int(arg))
else:
    print("ready", flush=True)
    for line in sys.stdin:
        close(int(line))
x.XCloseDisplay(d)
