// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include <QRegularExpression>
#include <QtGlobal>

// Either variable marks a Wayland session, but "xcb" is asked for only when DISPLAY is set as
// well. With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 the result is "xcb"; without DISPLAY it is
// empty.
QByteArray PreferredPlatform(const PlatformEnvironment &environment)
{
    // qgetenv gives an empty array for an unset variable too, so a QT_QPA_PLATFORM set to nothing
    // counts as no choice.
    if (!environment.qpaPlatform.isEmpty())
        return {};
    const bool wayland = !environment.waylandDisplay.isEmpty() || environment.xdgSessionType == "wayland";
    if (wayland && !environment.x11Display.isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

PlatformEnvironment CurrentPlatformEnvironment()
{
    // The values are matched to the fields by position, so this order must follow the struct's.
    // The last field stays empty here: it comes from the arguments, by way of DisplayOption, not
    // from the environment.
    return {qgetenv("QT_QPA_PLATFORM"),
            qgetenv("WAYLAND_DISPLAY"),
            qgetenv("DISPLAY"),
            qgetenv("XDG_SESSION_TYPE"),
            {}};
}

QByteArray DisplayOption(const QStringList &arguments)
{
    QByteArray display;
    // The program's name comes first.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        // The loop's bound guarantees a next argument, so a -display at the very end is ignored.
        // Stepping over the value keeps it from being read as an option itself.
        if (arguments[i] == QLatin1String("-display") || arguments[i] == QLatin1String("--display"))
            display = arguments[++i].toLocal8Bit();
    }
    return display;
}

namespace {

QString shownVariable(const QByteArray &value)
{
    return value.isEmpty() ? QStringLiteral("unset") : QString::fromLocal8Bit(value);
}

// One line of a message: its lines joined, trimmed.
QString oneLine(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts).join(u' ').simplified();
}

} // namespace

// The messages are searched twice, first for a missing plugin and then for a failed connection, so
// a missing plugin wins even when its message came later. Only when neither is found are the
// messages and the start of the fatal text joined.
QString StartupFailure(const QStringList &messages, const QString &fatal,
                       const PlatformEnvironment &environment)
{
    static const QRegularExpression missingPlugin(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    for (const QString &message : messages) {
        const QRegularExpressionMatch match = missingPlugin.match(message);
        if (!match.hasMatch())
            continue;
        const QString plugin = match.captured(1);
        if (plugin.startsWith(QLatin1String("wayland")))
            return QStringLiteral("the Wayland platform plugin \"%1\" is not installed: install the package "
                                  "qt6-wayland, or unset QT_QPA_PLATFORM to run through XWayland")
                .arg(plugin);
        static const QRegularExpression available(
            QStringLiteral("Available platform plugins are: ([^\n]*)\\."));
        const QRegularExpressionMatch list = available.match(fatal);
        // One arg() call fills all three places at once, so a "%2" inside a value is not taken for
        // a placeholder. Without a list in the fatal message the third is empty.
        return QStringLiteral("there is no platform plugin \"%1\" (QT_QPA_PLATFORM=%2)%3")
            .arg(plugin, shownVariable(environment.qpaPlatform),
                 list.hasMatch() ? QStringLiteral("; available: ") + list.captured(1) : QString());
    }

    for (const QString &message : messages) {
        const bool x11 = message.startsWith(QLatin1String("could not connect to display"));
        if (x11 && !environment.displayOption.isEmpty())
            return QStringLiteral("cannot open the display %1 (-display)")
                .arg(QString::fromLocal8Bit(environment.displayOption));
        if (x11 || message.startsWith(QLatin1String("Failed to create wl_display")))
            return QStringLiteral("cannot open a display (DISPLAY=%1, WAYLAND_DISPLAY=%2)")
                .arg(shownVariable(environment.x11Display), shownVariable(environment.waylandDisplay));
    }

    QStringList reasons;
    for (const QString &message : messages)
        reasons << oneLine(message);
    // Cut to the first line before oneLine, which would otherwise join the later lines to it.
    QString fatalLine = oneLine(fatal.section(u'\n', 0, 0));
    // Its first sentence only: the rest advises reinstalling, which would not help here.
    if (const qsizetype end = fatalLine.indexOf(QLatin1String(". ")); end >= 0)
        fatalLine.truncate(end + 1);
    reasons << fatalLine;
    // Blank messages would leave stray spaces in the joined line.
    reasons.removeAll(QString());
    return QStringLiteral("cannot start: ") + reasons.join(QLatin1String(" "));
}

QString XConnectionLost(int error, bool windowShown)
{
    // libxcb's reasons for closing a connection (xcb.h: XCB_CONN_ERROR and on).
    QString reason;
    switch (error) {
    // ConnectionLost passes 0 when the message carries no number.
    case 0:
    case 1:
        reason = QStringLiteral("did the X server end?");
        break;
    case 3:
        reason = QStringLiteral("out of memory");
        break;
    default:
        reason = QStringLiteral("error %1").arg(error);
        break;
    }
    return (windowShown ? QString() : QStringLiteral("cannot start: ")) +
           QStringLiteral("the connection to the X server broke: ") + reason;
}

QString ConnectionLost(const QString &message, bool windowShown)
{
    // The number is optional: "(error 3)" fills the first group, ": NAME (code 1)" the second, and
    // the bare opening words match with both empty, which toInt() turns into 0.
    static const QRegularExpression connectionBroke(
        QStringLiteral("^The X11 connection broke(?: \\(error (\\d+)\\)|: .* \\(code (\\d+)\\))?"));
    const QRegularExpressionMatch match = connectionBroke.match(message);
    if (!match.hasMatch())
        return {};
    const QString error = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return XConnectionLost(error.toInt(), windowShown);
}

QString PlatformNote(const QString &platformName)
{
    // A prefix test, so that variants such as "wayland-egl" get the note too.
    if (!platformName.startsWith(QLatin1String("wayland")))
        return {};
    return QStringLiteral(
        "running as a native Wayland client: whether the windows stay on top of others is up "
        "to the compositor (unset QT_QPA_PLATFORM to run through XWayland)");
}
