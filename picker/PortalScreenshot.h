// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The still picture of the screens that the desktop portal takes (Screenshot.Screenshot, not
// interactive), for a pick in a Wayland session, where the program cannot read other programs'
// windows itself. The portal writes a PNG file and names it in its answer; the file is read into
// memory, removed, and the picture given to the pick. Nothing touches the bus before Start.
//
// How a pick uses it:
//
//     auto *screenshot = new PortalScreenshot(this);          // or (bus, this) for a bus of one's own
//     connect(screenshot, &PortalScreenshot::Finished, this,
//             [=](PortalScreenshot::Outcome outcome, ScreenshotProblem problem, PickFailure failure) {
//                 switch (outcome) {
//                 case PortalScreenshot::Outcome::Taken:     // show the loupe over it
//                     picture = screenshot->TakePicture();     // std::shared_ptr<ScreenPicture>
//                     break;
//                 case PortalScreenshot::Outcome::Cancelled: // the user said no: end the pick, cancelled
//                     break;
//                 case PortalScreenshot::Outcome::FallBack:  // no picture to be had: ask PickColor
//                     break;                                   // (PortalColourPick); `problem` says why
//                 case PortalScreenshot::Outcome::Failed:    // the portal is gone, gave no reply or no
//                     break;                                   // answer in 30 s: end, failed, `failure`
//                 }
//             });
//     screenshot->Start(window);   // window: the portal's parent ("x11:<id>"); Esc: Cancel()
//
// Finished comes once for every Start that returned true, never inside Start, and not after
// Cancel. The picture's pixel (x, y) is the compositor's: the picture covers all monitors in
// device pixels, which may be more than the X screen's (see ScreenSize for the ratio).
#pragma once

#include "ColourPick.h"
#include "PortalCall.h"
#include "ScreenPicture.h"
#include "ScreenshotFile.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QSize>
#include <QVariantMap>

#include <memory>

class QWidget;

class PortalScreenshot : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Taken,     // the picture is there: TakePicture
        Cancelled, // the user cancelled in the portal's dialog (response 1): no fallback
        FallBack,  // no picture can be had (ScreenshotProblem says why): pick through PickColor
        Failed,    // the portal is gone, gave no reply, or no answer in time (PickFailure says which)
    };
    Q_ENUM(Outcome)

    // On the session bus, which it connects to when the first request starts.
    explicit PortalScreenshot(QObject *parent = nullptr);
    // On `bus` instead.
    explicit PortalScreenshot(const QDBusConnection &bus, QObject *parent = nullptr);

    // Asks the portal for a picture of the screens, for `window` (the portal's parent; may be
    // null). Returns false, and starts nothing, while a request is under way.
    bool Start(QWidget *window);
    // Gives the request up: the portal's request is closed, nothing is read, no Finished follows.
    void Cancel();
    bool Busy() const { return busy; }

    // The picture of the last Taken, once; null otherwise. It lives only in memory.
    std::shared_ptr<ScreenPicture> TakePicture() { return std::move(picture); }

    // The X screen's size in device pixels when the request started: the picture's size over it is
    // the ratio of the compositor's pixels to the X screen's.
    QSize ScreenSize() const { return limits.screen; }

    // How long the portal has to reply to each call (ms; -1, the default, is the bus's 25 s).
    void SetReplyTimeout(int milliseconds) { call->SetReplyTimeout(milliseconds); }
    // How long the request may go without an answer before it is closed and ends Failed with
    // PickFailure::PortalTimedOut (ms; 30 s by default: GNOME gives up on an unanswered dialog
    // after 25 s without ever answering).
    void SetAnswerTimeout(int milliseconds) { call->SetAnswerTimeout(milliseconds); }

Q_SIGNALS:
    // problem counts only for FallBack, failure only for Failed.
    void Finished(PortalScreenshot::Outcome outcome, ScreenshotProblem problem, PickFailure failure);

private:
    void setUp();
    void answered(uint response, const QVariantMap &results);
    void ended(PortalCallEnd end);
    void finish(Outcome outcome, ScreenshotProblem problem, PickFailure failure);

    PortalCall *call;
    bool busy = false;
    QDateTime started;
    ScreenshotLimits limits;
    std::shared_ptr<ScreenPicture> picture;
};
