// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loupe.h"

#include <ColourModel.h>

#include <QPainter>

#include <algorithm>

namespace {

constexpr int Border = 1;
constexpr int CodeHeight = 18;
constexpr int Side = Loupe::Cells * Loupe::CellSize;
const QColor OutsideColour(128, 128, 128);

} // namespace

Loupe::Loupe()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("Loupe"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Side + 2 * Border, Side + 2 * Border + CodeHeight);
}

void Loupe::SetPicture(std::shared_ptr<const ScreenPicture> newPicture)
{
    picture = std::move(newPicture);
    squareRead = false;
    squarePixels = QImage();
    update();
}

void Loupe::SetHotSpot(QPoint pixel)
{
    if (pixel == hotSpot)
        return;
    hotSpot = pixel;
    squareRead = false;
    update();
}

const QImage &Loupe::square() const
{
    if (!squareRead) {
        squareRead = true;
        squarePixels = QImage();
        squareArea = QRect();
        if (picture) {
            const QRect wanted(hotSpot.x() - Cells / 2, hotSpot.y() - Cells / 2, Cells, Cells);
            const QRect shown = wanted.intersected(QRect(QPoint(), picture->Size()));
            if (!shown.isEmpty()) {
                squarePixels = picture->Pixels(shown);
                if (!squarePixels.isNull())
                    squareArea = shown;
            }
        }
    }
    return squarePixels;
}

bool Loupe::HotSpotColour(QRgb &colour) const
{
    const QImage &pixels = square();
    if (pixels.isNull() || !squareArea.contains(hotSpot))
        return false;
    colour = pixels.pixel(hotSpot - squareArea.topLeft());
    return true;
}

QPoint Loupe::Placement(QPoint pointer, const QRect &monitor, QSize loupe, int gap)
{
    int x = pointer.x() + gap;
    if (x + loupe.width() > monitor.right() + 1)
        x = pointer.x() - gap - loupe.width();
    int y = pointer.y() + gap;
    if (y + loupe.height() > monitor.bottom() + 1)
        y = pointer.y() - gap - loupe.height();
    x = std::clamp(x, monitor.left(), std::max(monitor.left(), monitor.right() + 1 - loupe.width()));
    y = std::clamp(y, monitor.top(), std::max(monitor.top(), monitor.bottom() + 1 - loupe.height()));
    return {x, y};
}

void Loupe::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The pixels around the hot spot, each a cell; those off the picture in grey.
    const QRect cells(Border, Border, Side, Side);
    painter.fillRect(cells, OutsideColour);
    const QImage &pixels = square();
    if (!pixels.isNull()) {
        const QPoint wanted(hotSpot.x() - Cells / 2, hotSpot.y() - Cells / 2);
        const QRect target(cells.x() + (squareArea.x() - wanted.x()) * CellSize,
                           cells.y() + (squareArea.y() - wanted.y()) * CellSize,
                           squareArea.width() * CellSize, squareArea.height() * CellSize);
        painter.drawImage(target, pixels);
    }

    // The pixel to be taken: a black and a white frame, seen on any colour.
    const QRect middle(cells.x() + (Cells / 2) * CellSize, cells.y() + (Cells / 2) * CellSize, CellSize,
                       CellSize);
    painter.setPen(Qt::black);
    painter.drawRect(middle.adjusted(-1, -1, 0, 0));
    painter.setPen(Qt::white);
    painter.drawRect(middle.adjusted(-2, -2, 1, 1));

    // Its code, beside a sample of it.
    const QRect strip(Border, Border + Side, Side, CodeHeight);
    QRgb colour = 0;
    if (HotSpotColour(colour)) {
        painter.fillRect(QRect(strip.x() + 2, strip.y() + 3, CodeHeight - 6, CodeHeight - 6), QColor(colour));
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(strip.adjusted(CodeHeight, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         FormatHTMLCode(PackColour(qRed(colour), qGreen(colour), qBlue(colour))));
    }
}
