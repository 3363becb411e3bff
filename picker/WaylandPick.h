// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick in a Wayland session with the program's own loupe, keys and sample, over the desktop
// portal's still picture of the screens. The picture is shown over every monitor, so that the
// pointer is heard and the screens look as they are picked; the arrows move the pick's own
// crosshair, since a program cannot move the compositor's pointer, and a motion of the pointer
// brings the crosshair back under it. Where the portal gives no picture, the pick goes to the
// portal's PickColor, the desktop's own picker.
#pragma once

#include "LoupePick.h"
#include "PictureMap.h"
#include "PortalScreenshot.h"
#include "StillScreen.h"

#include <QDBusConnection>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <memory>
#include <optional>

class PortalColourPick;
struct xcb_connection_t;

class WaylandColourPick : public LoupePick
{
    Q_OBJECT

public:
    // On the session bus, which it connects to when the first pick starts.
    explicit WaylandColourPick(QObject *parent = nullptr);
    // On `bus` instead.
    explicit WaylandColourPick(const QDBusConnection &bus, QObject *parent = nullptr);
    ~WaylandColourPick() override;

    // The still picture's window of the pick under way, made (not shown) while the portal takes the
    // picture; none between picks.
    StillScreen *CurrentStillScreen() const { return still; }

protected:
    PickFailure Begin(QWidget *window) override;
    void Ended() override;
    void MoveBy(int dx, int dy) override;
    void Follow(const QMouseEvent *event) override;
    QPoint ScreenPoint(QPoint pixel) const override;

private:
    void connectParts();
    void screenshotFinished(PortalScreenshot::Outcome outcome, PickFailure failure);
    void show();
    void pointerFound(QPoint point);
    void showLoupeWhenReady();
    void fallBack();
    void dropStill();

    PortalScreenshot *screenshot;
    PortalColourPick *fallback;
    QPointer<QWidget> window;
    xcb_connection_t *connection = nullptr;
    QPointer<StillScreen> still;
    // The desktop's picker has the pick: its end is this pick's.
    bool fallingBack = false;
    // The picture's size, and where the X screen's monitors lie in it, in device pixels.
    QSize pictureSize;
    PictureLayout layout;
    // The picture shown, until the pointer over it is known, its first frame is out and the loupe
    // shows.
    std::shared_ptr<ScreenPicture> shownPicture;
    // How long the loupe waits for the pointer to be heard over the picture.
    QTimer pointerWait;
    // Where the pointer is over the picture, once known; whether the picture's first frame is out.
    std::optional<QPoint> pointer;
    bool frameOut = false;
};
