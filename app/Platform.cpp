// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include <QtGlobal>

QByteArray PreferredPlatform(const PlatformEnvironment &environment)
{
    if (!environment.qpaPlatform.isEmpty())
        return {};
    const bool wayland = !environment.waylandDisplay.isEmpty() || environment.xdgSessionType == "wayland";
    if (wayland && !environment.x11Display.isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

PlatformEnvironment CurrentPlatformEnvironment()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
            qgetenv("XDG_SESSION_TYPE")};
}
