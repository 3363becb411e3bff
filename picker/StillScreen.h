// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The still picture of the screens shown over the whole of them during a pick in a Wayland session:
// a program that shows through XWayland hears the pointer only over its own windows, so the screens
// look frozen, and what they show is exactly what is picked. One window over the whole virtual
// desktop, which the window manager leaves alone, covers every monitor.
#pragma once

#include "ScreenPicture.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

class StillScreen : public QWidget
{
    Q_OBJECT

public:
    // Over `screen`, the X screen's area; its picture comes later.
    explicit StillScreen(const QRect &screen);

    // `picture`, the compositor's pixels, drawn over the whole window.
    void SetPicture(QImage picture);

    // The pick's own crosshair at the X screen's point, where the arrow keys have put the pixel to
    // be taken; none while that pixel follows the pointer.
    void SetMark(std::optional<QPoint> point);

Q_SIGNALS:
    // The pointer moved over the picture, to `point` on the X screen. The window hears it without a
    // grab of the pointer as well.
    void PointerMoved(QPoint point);

    // The window's first frame has been drawn and handed to the X server (emitted once, after the
    // toolkit has flushed it).
    void FirstFrameDrawn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage picture;
    std::optional<QPoint> mark;
    bool drawn = false;
};
