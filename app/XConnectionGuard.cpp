// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XConnectionGuard.h"

#include "Platform.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

xcb_connection_t *guardedConnection = nullptr;
const bool *guardedWindowShown = nullptr;

// Called by Xlib, which has already let go of the display's lock; ending the program is all that
// is left to do, and Xlib's own handler ends it the same way (exit, status 1).
int onBrokenConnection(Display *)
{
    const int error = guardedConnection != nullptr ? xcb_connection_has_error(guardedConnection) : 0;
    const QString line = XConnectionLost(error, guardedWindowShown != nullptr && *guardedWindowShown);
    std::fprintf(stderr, "tavrin: %s\n", line.toLocal8Bit().constData());
    std::exit(1);
}

} // namespace

void GuardXConnection(xcb_connection_t *connection, const bool *windowShown)
{
    guardedConnection = connection;
    guardedWindowShown = windowShown;
    XSetIOErrorHandler(onBrokenConnection);
}
