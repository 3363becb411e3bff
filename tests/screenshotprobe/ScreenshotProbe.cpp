// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the desktop portal's still picture of the screens for a window of its own, as a pick in a
// Wayland session does, and prints what came of it, one line each:
//   taken <w>x<h> screen <w>x<h>, then "pixel <x>,<y> #RRGGBB" for each point asked
//   cancelled
//   fallback <why>, then what PickColor, asked in its stead, gave: "picked #RRGGBB",
//     "pick cancelled" or "pick failed <n>"
//   failed <why> (PortalGone, PortalNoAnswer, PortalTimedOut...)
// Also writes the files that stand in for the portal's picture:
//   tavrin_screenshotprobe png <path> <w> <h>      a PNG of known pixels (ScreenshotFiles.h)
//   tavrin_screenshotprobe header <path> <w> <h>   the header of a PNG that size, with no pixels
//   tavrin_screenshotprobe take [--answer-timeout <ms>] [<x>,<y>...]
#include "ScreenshotFiles.h"

#include <PortalPick.h>
#include <PortalScreenshot.h>

#include <QApplication>
#include <QColor>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// The failures that end a screenshot, by name; others by number.
QString failureName(PickFailure failure)
{
    switch (failure) {
    case PickFailure::NoSessionBus:
        return QStringLiteral("NoSessionBus");
    case PickFailure::NoPortal:
        return QStringLiteral("NoPortal");
    case PickFailure::PortalGone:
        return QStringLiteral("PortalGone");
    case PickFailure::PortalNoAnswer:
        return QStringLiteral("PortalNoAnswer");
    case PickFailure::PortalTimedOut:
        return QStringLiteral("PortalTimedOut");
    default:
        return QString::number(int(failure));
    }
}

int usage()
{
    std::fputs("tavrin: usage: tavrin_screenshotprobe png|header <path> <w> <h> | take "
               "[--answer-timeout <ms>] [<x>,<y>...]\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (arguments.size() == 4 &&
        (arguments[0] == QLatin1String("png") || arguments[0] == QLatin1String("header"))) {
        const int width = arguments[2].toInt(), height = arguments[3].toInt();
        const bool written = arguments[0] == QLatin1String("png")
                                 ? KnownPicture(width, height).save(arguments[1], "PNG")
                                 : WriteFile(arguments[1], PngHeader(quint32(width), quint32(height)));
        return written ? 0 : 1;
    }
    if (arguments.value(0) != QLatin1String("take"))
        return usage();

    QApplication application(argc, argv);
    int answerTimeout = -2;
    QList<QPoint> points;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--answer-timeout") && i + 1 < arguments.size()) {
            answerTimeout = arguments[++i].toInt();
            continue;
        }
        const QStringList xy = arguments[i].split(u',');
        if (xy.size() != 2)
            return usage();
        points << QPoint(xy[0].toInt(), xy[1].toInt());
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Screenshot probe"));
    window.resize(120, 80);
    window.show();
    PortalScreenshot screenshot;
    if (answerTimeout != -2)
        screenshot.SetAnswerTimeout(answerTimeout);
    PortalColourPick pick;

    QObject::connect(&pick, &ColourPick::Finished, &application,
                     [](ColourPick::Outcome outcome, int red, int green, int blue, PickFailure failure) {
                         if (outcome == ColourPick::Outcome::Picked)
                             say(QStringLiteral("picked ") + QColor(red, green, blue).name().toUpper());
                         else if (outcome == ColourPick::Outcome::Cancelled)
                             say(QStringLiteral("pick cancelled"));
                         else
                             say(QStringLiteral("pick failed %1").arg(int(failure)));
                         QApplication::exit(0);
                     });
    QObject::connect(&screenshot, &PortalScreenshot::Finished, &application,
                     [&](PortalScreenshot::Outcome outcome, ScreenshotProblem problem, PickFailure failure) {
                         switch (outcome) {
                         case PortalScreenshot::Outcome::Taken: {
                             const auto picture = screenshot.TakePicture();
                             const QSize size = picture->Size(), screen = screenshot.ScreenSize();
                             say(QStringLiteral("taken %1x%2 screen %3x%4")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(screen.width())
                                     .arg(screen.height()));
                             for (const QPoint point : points) {
                                 QRgb colour = 0;
                                 say(QStringLiteral("pixel %1,%2 %3")
                                         .arg(point.x())
                                         .arg(point.y())
                                         .arg(picture->Colour(point, colour) ? QColor(colour).name().toUpper()
                                                                             : QStringLiteral("none")));
                             }
                             QApplication::exit(0);
                             return;
                         }
                         case PortalScreenshot::Outcome::Cancelled:
                             say(QStringLiteral("cancelled"));
                             QApplication::exit(0);
                             return;
                         case PortalScreenshot::Outcome::FallBack:
                             say(QStringLiteral("fallback ") + ScreenshotProblemText(problem));
                             if (!pick.Start(&window))
                                 QApplication::exit(1);
                             return;
                         case PortalScreenshot::Outcome::Failed:
                             say(QStringLiteral("failed ") + failureName(failure));
                             QApplication::exit(0);
                             return;
                         }
                     });
    QTimer::singleShot(0, &application, [&] {
        if (!screenshot.Start(&window))
            QApplication::exit(1);
    });
    return QApplication::exec();
}
