#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The user's hand in a GNOME Shell session: pointer and keys through mutter's remote-desktop API
# (the compositor's own input, as a real mouse and keyboard give it, unlike XTEST, which only the
# X clients of Xwayland see), and the shell's own view of the screen. One remote-desktop session
# for the whole run, on the session bus of DBUS_SESSION_BUS_ADDRESS; the shell must run with
# --unsafe-mode (for Eval and the screenshot calls).
#
# Reads one command a line on standard input and answers each with one line on standard output,
# "ok ..." or "FAIL <reason>":
#   pointer                 -> ok X Y         the compositor's pointer
#   move X Y                -> ok X Y         moves it there in small relative steps
#   press|release [BUTTON]  -> ok             a button (evdev code; 0x110 left, 0x111 right)
#   click [BUTTON]          -> ok             press and release
#   key KEYSYM              -> ok             a key pressed and released (X keysym, e.g. 0xff1b)
#   colour X Y              -> ok #RRGGBB     the pixel the shell shows there (a 1x1 screenshot)
#   eval CODE               -> ok RESULT      org.gnome.Shell.Eval, for what the rest cannot say
# "ready" is printed once the session has started.
import os
import sys
import tempfile
import time

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

BUS = Gio.bus_get_sync(Gio.BusType.SESSION, None)
REMOTE = "org.gnome.Mutter.RemoteDesktop"
SESSION_INTERFACE = "org.gnome.Mutter.RemoteDesktop.Session"
# Larger relative steps are accelerated by the compositor: a step of at most this many pixels
# lands where it was sent, and every step is read back anyway.
STEP = 10
STEP_TIMEOUT = 2.0


class Failure(Exception):
    pass


def call(name, path, interface, method, args=None, reply=None):
    return BUS.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def shell_eval(code):
    ok, result = call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                      GLib.Variant("(s)", (code,)), "(bs)").unpack()
    if not ok:
        raise Failure("Eval failed: " + result)
    return result


def pointer():
    # global.get_pointer(): [x, y, modifiers] in stage coordinates, which are X root coordinates
    # at scale 1.
    x, y, _ = shell_eval("global.get_pointer()").strip("[]").split(",")
    return int(x), int(y)


class Session:
    def __init__(self):
        (path,) = call(REMOTE, "/org/gnome/Mutter/RemoteDesktop", REMOTE, "CreateSession",
                       None, "(o)").unpack()
        self.path = path
        self.session("Start")
        # A new session loses its first key and a button sent at once after Start: a Shift and a
        # motion go first, the motion awaited, so that every event after them arrives.
        self.keysym(0xFFE1, True)
        self.keysym(0xFFE1, False)
        start = pointer()
        self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (1.0, 0.0)))
        end = time.monotonic() + STEP_TIMEOUT
        while pointer() == start:
            if time.monotonic() > end:
                # The first motion lost as well: a second one must arrive.
                self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (1.0, 0.0)))
                if not self.wait_moved(start):
                    raise Failure("the pointer does not move")
                break
            time.sleep(0.005)

    def session(self, method, args=None):
        call(REMOTE, self.path, SESSION_INTERFACE, method, args)

    def keysym(self, keysym, pressed):
        self.session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    def button(self, button, pressed):
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (button, pressed)))

    def wait_moved(self, start):
        end = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < end:
            if pointer() != start:
                return True
            time.sleep(0.005)
        return False

    def move(self, x, y):
        at = pointer()
        for _ in range(2000):
            if at == (x, y):
                return at
            dx = max(-STEP, min(STEP, x - at[0]))
            dy = max(-STEP, min(STEP, y - at[1]))
            self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(dx), float(dy))))
            if not self.wait_moved(at):
                raise Failure(f"the pointer stays at {at[0]} {at[1]} on its way to {x} {y}")
            at = pointer()
        raise Failure(f"the pointer did not reach {x} {y} (at {at[0]} {at[1]})")


def screen_colour(x, y):
    with tempfile.TemporaryDirectory() as folder:
        name = os.path.join(folder, "pixel.png")
        ok, used = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                        "ScreenshotArea", GLib.Variant("(iiiibs)", (x, y, 1, 1, False, name)), "(bs)").unpack()
        if not ok:
            raise Failure("the shell took no screenshot")
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(used)
        pixels = pixbuf.get_pixels()
        return "#%02X%02X%02X" % (pixels[0], pixels[1], pixels[2])


def answer(remote, words):
    command, args = words[0], words[1:]
    if command == "pointer":
        return "%d %d" % pointer()
    if command == "move":
        return "%d %d" % remote.move(int(args[0]), int(args[1]))
    if command in ("press", "release", "click"):
        button = int(args[0], 0) if args else 0x110
        if command != "release":
            remote.button(button, True)
        if command != "press":
            remote.button(button, False)
        return ""
    if command == "key":
        keysym = int(args[0], 0)
        remote.keysym(keysym, True)
        remote.keysym(keysym, False)
        return ""
    if command == "colour":
        return screen_colour(int(args[0]), int(args[1]))
    if command == "eval":
        return shell_eval(" ".join(args))
    raise Failure("unknown command " + command)


def main():
    try:
        remote = Session()
    except (Failure, GLib.Error) as error:
        print("FAIL", error, flush=True)
        return 1
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            result = answer(remote, words)
            print(("ok " + result).rstrip(), flush=True)
        except (Failure, GLib.Error, ValueError, IndexError) as error:
            print("FAIL", str(error).replace("\n", " "), flush=True)
    try:
        remote.session("Stop")
    except GLib.Error:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
