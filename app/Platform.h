// SPDX-License-Identifier: GPL-3.0-or-later
// Which windowing platform the program runs on. Staying on top is the program's purpose, and most
// Wayland compositors ignore that request from native clients, so in a Wayland session that also
// offers X11 (XWayland) the program runs as an X11 client. A platform the user names wins.
#pragma once

#include <QByteArray>

struct PlatformEnvironment
{
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY
    QByteArray xdgSessionType; // XDG_SESSION_TYPE
};

// The platform to ask for, or an empty text to leave the choice to the toolkit.
QByteArray PreferredPlatform(const PlatformEnvironment &environment);

// The environment of this process.
PlatformEnvironment CurrentPlatformEnvironment();
