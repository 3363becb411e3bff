#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Known colours on the screen of an X11 session or of Xwayland, where the root window is not what
# the compositor shows: an override-redirect X window (above every managed window, placed where
# it is told), filled with vertical stripes. Usage:
#   colour_pattern.py X Y WIDTH HEIGHT STRIPE #RRGGBB...
# Column c of the window (0 at its left edge) has the colour (c // STRIPE) % count. Prints
# "drawn 0x<window id>" once its first frame is drawn; it ends on SIGTERM.
import signal
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402

x, y, width, height, stripe = (int(a) for a in sys.argv[1:6])
colours = []
for code in sys.argv[6:]:
    colour = Gdk.RGBA()
    if not code.startswith("#") or len(code) != 7 or not colour.parse(code):
        sys.exit(f"colour_pattern.py: not a colour: {code}")
    colours.append(bytes(int(code[i:i + 2], 16) for i in (1, 3, 5)))
if not colours or stripe < 1:
    sys.exit("usage: colour_pattern.py X Y WIDTH HEIGHT STRIPE #RRGGBB...")

# The pixels themselves, one row repeated: drawn as they are, with no scaling or blending.
row = b"".join(colours[(column // stripe) % len(colours)] for column in range(width))
pixels = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(row * height), GdkPixbuf.Colorspace.RGB, False, 8,
                                         width, height, width * 3)

window = Gtk.Window(type=Gtk.WindowType.POPUP, title="Colour pattern")
window.move(x, y)
window.set_default_size(width, height)
window.add(Gtk.Image.new_from_pixbuf(pixels))


def painted(clock):
    clock.disconnect_by_func(painted)
    print("drawn 0x%x" % window.get_window().get_xid(), flush=True)


# Its first frame painted: the frame clock's after-paint once the window is mapped.
window.connect("map-event", lambda w, _e: w.get_frame_clock().connect("after-paint", painted) and False)
window.connect("destroy", Gtk.main_quit)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
window.show_all()
Gtk.main()
