// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which windowing platform the program runs on. Staying on top is the program's purpose, and most
// Wayland compositors ignore that request from native clients, so in a Wayland session that also
// offers X11 (XWayland) the program runs as an X11 client. A platform the user names wins.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct PlatformEnvironment
{
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY
    QByteArray xdgSessionType; // XDG_SESSION_TYPE
    QByteArray displayOption;  // the X display named on the command line (-display), if one was
};

// The X display that the command line names for the toolkit (-display or --display, the value the
// next argument; the last one counts, as for the toolkit), or an empty text.
QByteArray DisplayOption(const QStringList &arguments);

// The platform to ask for, or an empty text to leave the choice to the toolkit.
QByteArray PreferredPlatform(const PlatformEnvironment &environment);

// The environment of this process.
PlatformEnvironment CurrentPlatformEnvironment();

// Why the toolkit could not start, as one line for the user, from the messages it gave while it
// connected to the windowing system and from its final fatal message. "cannot open a display" only
// when there was no display to connect to, naming the one asked for (-display when given, else
// DISPLAY); a missing Wayland platform plugin names the package that brings it; anything else
// passes the toolkit's own reason on.
QString StartupFailure(const QStringList &messages, const QString &fatal,
                       const PlatformEnvironment &environment);

// What the program says when its connection to the X server breaks, with the reason that libxcb's
// error number gives (xcb_connection_has_error). Before the main window was ever shown, that was
// the start failing.
QString XConnectionLost(int error, bool windowShown);

// The same from the toolkit's message about it ("The X11 connection broke (error N). ..." from its
// event reader, "The X11 connection broke: NAME (code N)" from Xlib's I/O error handler); empty for
// any other message.
QString ConnectionLost(const QString &message, bool windowShown);

// The one note for a start as a native Wayland client, where the compositor decides whether a
// window stays above the others; empty on any other platform.
QString PlatformNote(const QString &platformName);
