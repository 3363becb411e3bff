#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The monitors of a GNOME Shell session through mutter's org.gnome.Mutter.DisplayConfig, on the
# session bus of DBUS_SESSION_BUS_ADDRESS. Usage:
#   gnome_display.py layout-mode        prints 1 (logical monitors, scaled framebuffers) or 2 (physical)
#   gnome_display.py scale SCALE        every monitor at that scale, side by side in the order mutter
#                                       lists them, for the session (method 1, "temporary")
# Fails with a message on standard error where mutter refuses (a scale the monitor does not offer).
import sys

from gi.repository import Gio, GLib

BUS = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(method, args=None):
    return BUS.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.gnome.Mutter.DisplayConfig", method, args, None, Gio.DBusCallFlags.NONE,
                         10000, None).unpack()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: gnome_display.py layout-mode | scale SCALE")
    serial, monitors, _logical, properties = call("GetCurrentState")
    if sys.argv[1] == "layout-mode":
        print(properties.get("layout-mode", 0))
        return 0
    if sys.argv[1] != "scale" or len(sys.argv) != 3:
        sys.exit("usage: gnome_display.py layout-mode | scale SCALE")
    scale = float(sys.argv[2])
    config = []
    x = 0
    for (connector, _vendor, _product, _serial), modes, _properties in monitors:
        current = [mode for mode in modes if mode[6].get("is-current")] or modes
        mode_id, width = current[0][0], current[0][1]
        config.append((x, 0, scale, 0, not config, [(connector, mode_id, {})]))
        x += round(width / scale)
    try:
        call("ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, config, {})))
    except GLib.Error as error:
        sys.exit("gnome_display.py: " + error.message)
    return 0


if __name__ == "__main__":
    sys.exit(main())
