// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalRequest.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr auto RequestPathPrefix = "/org/freedesktop/portal/desktop/request/";

// A component on the program's scale of 0 to 255, where it is still a number: NaN, the
// infinities and the values beyond about 7e305 are none there.
std::optional<double> onScale(double value)
{
    const double scaled = value * 255.0;
    if (!std::isfinite(scaled))
        return std::nullopt;
    return scaled;
}

int portalComponent(double scaled)
{
    return static_cast<int>(std::lround(std::clamp(scaled, 0.0, 255.0)));
}
} // namespace

QString PortalRequestPath(const QString &uniqueName, const QString &token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    // An object path element cannot hold a dot.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QLatin1String(RequestPathPrefix) + sender + QLatin1Char('/') + token;
}

QString PortalHandleToken(quint64 serial)
{
    return QStringLiteral("tavrin_pick_") + QString::number(serial);
}

QString PortalParentWindow(const QString &platformName, quint64 windowId)
{
    if (platformName != QLatin1String("xcb") || windowId == 0)
        return QString();
    // Hexadecimal without a 0x prefix: window 41943047 becomes "x11:2800007".
    return QStringLiteral("x11:") + QString::number(windowId, 16);
}

std::optional<std::array<int, 3>> PortalColour(double red, double green, double blue)
{
    const auto r = onScale(red), g = onScale(green), b = onScale(blue);
    if (!r || !g || !b)
        return std::nullopt;
    return std::array<int, 3>{portalComponent(*r), portalComponent(*g), portalComponent(*b)};
}

PickFailure PortalVersionFailure(uint version)
{
    return version >= PortalFirstVersionWithPickColor ? PickFailure::None : PickFailure::PortalTooOld;
}

PickFailure PortalErrorFailure(const QString &errorName)
{
    // The bus answers for a portal that is not there, or that took the call and gave no reply in
    // time; the portal itself answers that it has no such interface or property.
    static const QStringList noAnswer = {
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"),
        QStringLiteral("org.freedesktop.DBus.Error.TimedOut"),
    };
    if (noAnswer.contains(errorName))
        return PickFailure::PortalNoAnswer;
    static const QStringList noPortal = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ChildExited"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ExecFailed"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.Failed"),
    };
    return noPortal.contains(errorName) ? PickFailure::NoPortal : PickFailure::NoScreenshotPortal;
}
