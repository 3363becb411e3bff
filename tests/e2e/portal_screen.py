#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The colours a compositor shows, read from outside through the desktop portal's still picture of
# the screens (org.freedesktop.portal.Screenshot, not interactive), where the compositor's own
# screenshot interface is kept for the programs it trusts (KWin's). Usage:
#   portal_screen.py X,Y...
# Prints "#RRGGBB" for each point, one a line, and removes the picture's file; on a failure, one
# line on standard error and status 1.
import os
import sys
import urllib.parse

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

TIMEOUT_S = 20

points = []
for argument in sys.argv[1:]:
    try:
        x, y = (int(v) for v in argument.split(","))
    except ValueError:
        sys.exit(f"portal_screen.py: not a point: {argument}")
    points.append((x, y))
if not points:
    sys.exit("usage: portal_screen.py X,Y...")

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
token = f"tavrin_tests_{os.getpid()}"
sender = bus.get_unique_name()[1:].replace(".", "_")
request = f"/org/freedesktop/portal/desktop/request/{sender}/{token}"
loop = GLib.MainLoop()
answer = {}


def on_response(_connection, _sender, _path, _interface, _signal, parameters):
    answer["response"], answer["results"] = parameters.unpack()
    loop.quit()


bus.signal_subscribe("org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response", request,
                     None, Gio.DBusSignalFlags.NONE, on_response)
options = {"handle_token": GLib.Variant("s", token), "interactive": GLib.Variant("b", False)}
bus.call_sync("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
              "org.freedesktop.portal.Screenshot", "Screenshot", GLib.Variant("(sa{sv})", ("", options)),
              GLib.VariantType("(o)"), Gio.DBusCallFlags.NONE, TIMEOUT_S * 1000, None)
GLib.timeout_add_seconds(TIMEOUT_S, loop.quit)
loop.run()
if answer.get("response") != 0:
    sys.exit(f"portal_screen.py: no picture (response {answer.get('response', 'none')})")
uri = answer["results"].get("uri", "")
if not uri.startswith("file://"):
    sys.exit(f"portal_screen.py: not a local file: {uri}")
path = urllib.parse.unquote(uri[len("file://"):])
try:
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
finally:
    os.unlink(path)
pixels = picture.get_pixels()
stride, channels = picture.get_rowstride(), picture.get_n_channels()
for x, y in points:
    if not (0 <= x < picture.get_width() and 0 <= y < picture.get_height()):
        sys.exit(f"portal_screen.py: {x},{y} is outside the picture")
    at = y * stride + x * channels
    print("#%02X%02X%02X" % (pixels[at], pixels[at + 1], pixels[at + 2]))
