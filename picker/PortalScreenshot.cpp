// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalScreenshot.h"

#include "PortalRequest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
constexpr uint ResponseSuccess = 0;
constexpr uint ResponseCancelled = 1;
// Screenshot has been there since the interface's first version; "interactive" since its second,
// and an older portal takes the request without it.
constexpr uint FirstVersionWithScreenshot = 1;
constexpr int AnswerTimeoutMilliseconds = 30000;

QSize xScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize();
    return screen->virtualSize() * screen->devicePixelRatio();
}
} // namespace

PortalScreenshot::PortalScreenshot(QObject *parent) : QObject(parent), call(new PortalCall(this))
{
    setUp();
}

PortalScreenshot::PortalScreenshot(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), call(new PortalCall(bus, this))
{
    setUp();
}

void PortalScreenshot::setUp()
{
    call->SetAnswerTimeout(AnswerTimeoutMilliseconds);
    connect(call, &PortalCall::Answered, this, &PortalScreenshot::answered);
    connect(call, &PortalCall::Ended, this, &PortalScreenshot::ended);
}

bool PortalScreenshot::Start(QWidget *window)
{
    if (busy)
        return false;
    QString parentWindow;
    if (window)
        parentWindow = PortalParentWindow(QGuiApplication::platformName(), window->window()->winId());
    picture.reset();
    limits.screen = xScreenSize();
    // A file the portal writes for this request is no older than this.
    started = QDateTime::currentDateTime();
    const QVariantMap options = {{QStringLiteral("interactive"), false}};
    if (!call->Start(QStringLiteral("Screenshot"), FirstVersionWithScreenshot, parentWindow, options))
        return false;
    busy = true;
    return true;
}

void PortalScreenshot::Cancel()
{
    if (!busy)
        return;
    call->Cancel();
    busy = false;
}

void PortalScreenshot::answered(uint response, const QVariantMap &results)
{
    if (response == ResponseCancelled) {
        finish(Outcome::Cancelled, ScreenshotProblem::None, PickFailure::None);
        return;
    }
    // Response 2: the portal or the user refused it (GNOME's stored "Deny" answers so at once).
    if (response != ResponseSuccess) {
        finish(Outcome::FallBack, ScreenshotProblem::Refused, PickFailure::None);
        return;
    }
    const auto uri = results.constFind(QStringLiteral("uri"));
    if (uri == results.constEnd() || uri->metaType() != QMetaType::fromType<QString>()) {
        finish(Outcome::FallBack, ScreenshotProblem::BadAnswer, PickFailure::None);
        return;
    }
    const auto path = ScreenshotLocalPath(uri->toString());
    if (!path) {
        finish(Outcome::FallBack, ScreenshotProblem::NotLocalFile, PickFailure::None);
        return;
    }
    ScreenshotRead read = ReadScreenshotFile(*path, limits, started);
    if (read.problem != ScreenshotProblem::None) {
        finish(Outcome::FallBack, read.problem, PickFailure::None);
        return;
    }
    picture = std::make_shared<ImagePicture>(std::move(read.image));
    finish(Outcome::Taken, ScreenshotProblem::None, PickFailure::None);
}

void PortalScreenshot::ended(PortalCallEnd end)
{
    switch (end) {
    // The same portal would not pick a colour either: the pick ends with the reason, at once
    // rather than after another wait for it.
    case PortalCallEnd::NoBus:
        finish(Outcome::Failed, ScreenshotProblem::None, PickFailure::NoSessionBus);
        return;
    case PortalCallEnd::NoPortal:
        finish(Outcome::Failed, ScreenshotProblem::None, PickFailure::NoPortal);
        return;
    case PortalCallEnd::Gone:
        finish(Outcome::Failed, ScreenshotProblem::None, PickFailure::PortalGone);
        return;
    case PortalCallEnd::NoAnswer:
        finish(Outcome::Failed, ScreenshotProblem::None, PickFailure::PortalNoAnswer);
        return;
    case PortalCallEnd::TimedOut:
        finish(Outcome::Failed, ScreenshotProblem::None, PickFailure::PortalTimedOut);
        return;
    // A portal that cannot take pictures may still pick a colour.
    case PortalCallEnd::NoInterface:
        finish(Outcome::FallBack, ScreenshotProblem::NoInterface, PickFailure::None);
        return;
    case PortalCallEnd::TooOld:
        finish(Outcome::FallBack, ScreenshotProblem::TooOld, PickFailure::None);
        return;
    case PortalCallEnd::CallFailed:
        finish(Outcome::FallBack, ScreenshotProblem::Refused, PickFailure::None);
        return;
    case PortalCallEnd::BadVersion:
    case PortalCallEnd::BadAnswer:
        finish(Outcome::FallBack, ScreenshotProblem::BadAnswer, PickFailure::None);
        return;
    }
}

void PortalScreenshot::finish(Outcome outcome, ScreenshotProblem problem, PickFailure failure)
{
    busy = false;
    Q_EMIT Finished(outcome, problem, failure);
}
