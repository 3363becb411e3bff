#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The part of systemd's user manager (org.freedesktop.systemd1 on the session bus of
# DBUS_SESSION_BUS_ADDRESS) that gnome-shell 43 asks for when it runs in a systemd user unit, as
# in a user's GNOME session:
#   GetUnit(name)         the units named on the command line are loaded, no other is
#                         (org.freedesktop.systemd1.NoSuchUnit)
#   StartUnit(name, mode), StopUnit(name, mode)
#                         a job, done at once: JobRemoved(id, job, name, "done") follows the answer;
#                         nothing is started or stopped
# Each call is logged on standard error; "ready" on standard output once the name is owned.
# Usage: systemd_manager.py UNIT...
import sys

from gi.repository import Gio, GLib

INTERFACE = "org.freedesktop.systemd1.Manager"
PATH = "/org/freedesktop/systemd1"
XML = f"""<node><interface name="{INTERFACE}">
  <method name="GetUnit"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <method name="StartUnit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <method name="StopUnit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <signal name="JobRemoved"><arg type="u"/><arg type="o"/><arg type="s"/><arg type="s"/></signal>
</interface></node>"""

units = set(sys.argv[1:])
jobs = 0


def unit_path(name):
    # systemd's escaping of a unit name in an object path: every byte but [A-Za-z0-9] as _XX.
    return PATH + "/unit/" + "".join(c if c.isascii() and c.isalnum() else "_%02x" % ord(c) for c in name)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global jobs
    args = parameters.unpack()
    print(f"{method}{args} from {sender}", file=sys.stderr, flush=True)
    if method == "GetUnit":
        if args[0] in units:
            invocation.return_value(GLib.Variant("(o)", (unit_path(args[0]),)))
        else:
            invocation.return_dbus_error("org.freedesktop.systemd1.NoSuchUnit", f"Unit {args[0]} not loaded.")
        return
    jobs += 1
    job_id, job = jobs, f"{PATH}/job/{jobs}"
    invocation.return_value(GLib.Variant("(o)", (job,)))

    # After the answer, as systemd sends it: the caller waits for its job's JobRemoved.
    def job_removed():
        connection.emit_signal(None, PATH, INTERFACE, "JobRemoved",
                               GLib.Variant("(uoss)", (job_id, job, args[0], "done")))
        return GLib.SOURCE_REMOVE

    GLib.idle_add(job_removed)


def on_bus(connection, _name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, on_call, None, None)


def on_lost(_connection, _name):
    print("systemd_manager.py: org.freedesktop.systemd1 is taken or the bus is gone", file=sys.stderr)
    sys.exit(1)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.systemd1", Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda *_: print("ready", flush=True), on_lost)
GLib.MainLoop().run()
