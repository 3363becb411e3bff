# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the accessibility drivers of the end-to-end tests share: delivering the events that have
arrived on the accessibility bus, and waiting for a condition while they keep arriving."""
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

WAIT_SECONDS = 10


def pump():
    """Delivers the accessibility events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(probe, seconds=WAIT_SECONDS):
    """Polls probe() until it gives a true value, which it returns; None when the time runs out.
    A call that fails (an object that went away meanwhile) counts as not yet."""
    end = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = probe()
        except (GLib.Error, LookupError, RuntimeError):
            value = None
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(0.05)
