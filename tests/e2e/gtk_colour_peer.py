#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A GTK 3 colour button for the drag and drop test: GTK's own reader and writer of
# application/x-color. Usage: gtk_colour_peer.py [#RRGGBB] X Y. The window "GTK colour" shows the
# button at X, Y; a colour dropped onto it is printed as "colour rgb(R,G,B)", and dragging it
# carries its colour (the one given, or the last dropped).
import sys

import gi

# Every typelib by its version: with GTK 4 installed too, an unversioned Gdk would be 4.0.
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

window = Gtk.Window(title="GTK colour")
window.set_default_size(160, 100)
window.move(int(sys.argv[-2]), int(sys.argv[-1]))
button = Gtk.ColorButton()
if len(sys.argv) == 4:
    colour = Gdk.RGBA()
    colour.parse(sys.argv[1])
    button.set_rgba(colour)
button.connect("color-set", lambda b: print("colour", b.get_rgba().to_string(), flush=True))
window.add(button)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
