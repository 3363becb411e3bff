// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "StillScreen.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The crosshair's arms, in X pixels from the point, and the gap left around the point itself.
constexpr int Arm = 10;
constexpr int Gap = 2;

// The pixels of the window that the crosshair at `at` (the window's point) covers: its arms, the
// black line a pixel right of and below the white, and a pixel to spare.
QRect crosshairRect(QPoint at)
{
    return QRect(at - QPoint(Arm + 1, Arm + 1), QSize(2 * Arm + 3, 2 * Arm + 3));
}

} // namespace

StillScreen::StillScreen(const QRect &screen)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("StillScreen"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setGeometry(screen);
}

void StillScreen::SetPicture(QImage stillPicture)
{
    picture = std::move(stillPicture);
    update();
}

void StillScreen::SetMark(std::optional<QPoint> point)
{
    if (point == mark)
        return;
    // Only the old crosshair and the new are drawn again, not the whole of the screens' picture.
    if (mark)
        update(crosshairRect(*mark - geometry().topLeft()));
    mark = point;
    if (mark)
        update(crosshairRect(*mark - geometry().topLeft()));
}

void StillScreen::paintEvent(QPaintEvent *)
{
    if (!drawn) {
        drawn = true;
        // Queued: the toolkit hands the frame to the X server once the paint has ended.
        QMetaObject::invokeMethod(this, &StillScreen::FirstFrameDrawn, Qt::QueuedConnection);
    }
    QPainter painter(this);
    // From the compositor's pixels to the X screen's, each axis by its own ratio.
    painter.drawImage(rect(), picture);
    if (!mark)
        return;
    const QPoint at = *mark - geometry().topLeft();
    for (const QColor &colour : {QColor(Qt::black), QColor(Qt::white)}) {
        const int shift = colour == Qt::black ? 1 : 0;
        painter.setPen(colour);
        painter.drawLine(at.x() - Arm, at.y() + shift, at.x() - Gap, at.y() + shift);
        painter.drawLine(at.x() + Gap, at.y() + shift, at.x() + Arm, at.y() + shift);
        painter.drawLine(at.x() + shift, at.y() - Arm, at.x() + shift, at.y() - Gap);
        painter.drawLine(at.x() + shift, at.y() + Gap, at.x() + shift, at.y() + Arm);
    }
}

void StillScreen::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT PointerMoved(event->globalPosition().toPoint());
}
