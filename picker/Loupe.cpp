// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loupe.h"

#include <ColourModel.h>
#include <ColourSample.h>

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace {

// Draws a magnified view of the pixels around a hot spot and works out the colour a sample there
// gives. The setters only record state and ask for a repaint; the pixels are read later, when
// painting or a colour query first needs them, and are kept until the hot spot or the picture
// changes. Painting and the colour query share those pixels, so the code on show and the colour
// handed out come from the same data.
constexpr int Border = 1;
constexpr int CodeHeight = 18;
// 15 cells of 8 make 120, so with the border and the code strip the window is 122 by 140.
constexpr int Side = Loupe::Cells * Loupe::CellSize;
const QColor OutsideColour(128, 128, 128);

} // namespace

Loupe::Loupe()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("Loupe"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Holds only because paintEvent fills the whole rectangle first; Qt no longer clears the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Side + 2 * Border, Side + 2 * Border + CodeHeight);
}

void Loupe::SetPicture(std::shared_ptr<const ScreenPicture> newPicture)
{
    picture = std::move(newPicture);
    squareRead = false;
    // Drops the copied pixels at once, so that none outlive the picture when it is set to null.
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

void Loupe::SetSampleSize(int size)
{
    if (!IsSampleSize(size) || size == sampleSize)
        return;
    // The pixels read stay valid: a sample reaches at most 4 pixels from the hot spot, the square
    // 7.
    sampleSize = size;
    update();
}

const QImage &Loupe::square() const
{
    if (!squareRead) {
        // Set before the read, so a failed one is not tried again until the hot spot or the
        // picture changes.
        squareRead = true;
        squarePixels = QImage();
        squareArea = QRect();
        if (picture) {
            const QRect wanted(hotSpot.x() - Cells / 2, hotSpot.y() - Cells / 2, Cells, Cells);
            // Near an edge the square shrinks: a hot spot at x = 3 wants -4 to 10 and gets 0 to
            // 10, 11 pixels wide.
            const QRect shown = wanted.intersected(QRect(QPoint(), picture->Size()));
            if (!shown.isEmpty()) {
                squarePixels = picture->Pixels(shown);
                // Row after row with nothing between them, as the sample's mean reads them.
                if (!squarePixels.isNull() && (squarePixels.format() != QImage::Format_RGB32 ||
                                               squarePixels.bytesPerLine() != shown.width() * 4))
                    squarePixels = squarePixels.convertToFormat(QImage::Format_RGB32).copy();
                // The area is set only together with usable pixels; otherwise both stay empty,
                // which callers rely on.
                if (squarePixels.size() == shown.size() && squarePixels.bytesPerLine() == shown.width() * 4)
                    squareArea = shown;
                else
                    squarePixels = QImage();
            }
        }
    }
    return squarePixels;
}

bool Loupe::HotSpotColour(QRgb &colour) const
{
    const QImage &pixels = square();
    // The square can hold pixels while the hot spot itself lies just off the picture, so both are
    // checked.
    if (pixels.isNull() || !squareArea.contains(hotSpot))
        return false;
    // The sample lies within the pixels shown: clipped to them, it is clipped to the picture.
    const auto *first = reinterpret_cast<const std::uint32_t *>(pixels.constBits());
    const std::optional<ColourValue> mean =
        SampleColour(std::span(first, std::size_t(pixels.width()) * std::size_t(pixels.height())),
                     squareArea.size(), hotSpot - squareArea.topLeft(), sampleSize);
    if (!mean)
        return false;
    colour = qRgb(RedOf(*mean), GreenOf(*mean), BlueOf(*mean));
    return true;
}

QPoint Loupe::Placement(QPoint pointer, const QRect &monitor, QSize loupe, int gap)
{
    // On a monitor 1920 wide from 0, with a loupe of 122 and a gap of 20, a pointer at 1800 would
    // end at 1942, so the loupe flips to 1658. The + 1 is there because QRect::right() is the last
    // pixel inside.
    int x = pointer.x() + gap;
    if (x + loupe.width() > monitor.right() + 1)
        x = pointer.x() - gap - loupe.width();
    int y = pointer.y() + gap;
    if (y + loupe.height() > monitor.bottom() + 1)
        y = pointer.y() - gap - loupe.height();
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires;
    // a loupe larger than the monitor sits at its top left.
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
    const QPoint wanted(hotSpot.x() - Cells / 2, hotSpot.y() - Cells / 2);
    if (!pixels.isNull()) {
        // Shifts a clipped square to its place: with the first column at 0 and -4 wanted, it
        // starts 4 cells, 32 pixels, in, leaving grey before it.
        const QRect target(cells.x() + (squareArea.x() - wanted.x()) * CellSize,
                           cells.y() + (squareArea.y() - wanted.y()) * CellSize,
                           squareArea.width() * CellSize, squareArea.height() * CellSize);
        painter.drawImage(target, pixels);
    }

    // The pixel under the hot spot, and the sample around it as far as it lies in the picture: each
    // a black and a white frame, seen on any colour.
    const auto frame = [&painter](const QRect &area) {
        painter.setPen(Qt::black);
        // drawRect covers one pixel more than the rectangle's width and height, so the black line
        // runs just outside the area and the white one around that, hiding none of the magnified
        // pixels.
        painter.drawRect(area.adjusted(-1, -1, 0, 0));
        painter.setPen(Qt::white);
        painter.drawRect(area.adjusted(-2, -2, 1, 1));
    };
    frame(QRect(cells.x() + (Cells / 2) * CellSize, cells.y() + (Cells / 2) * CellSize, CellSize, CellSize));
    const QRect sample = picture ? SampleArea(hotSpot, sampleSize, picture->Size()) : QRect();
    if (sampleSize > 1 && !sample.isEmpty())
        frame(QRect(cells.x() + (sample.x() - wanted.x()) * CellSize,
                    cells.y() + (sample.y() - wanted.y()) * CellSize, sample.width() * CellSize,
                    sample.height() * CellSize));

    // The sample's code, beside a swatch of it, and its size when it is more than one pixel.
    const QRect strip(Border, Border + Side, Side, CodeHeight);
    QRgb colour = 0;
    // With no readable colour the strip shows neither swatch nor code.
    if (HotSpotColour(colour)) {
        painter.fillRect(QRect(strip.x() + 2, strip.y() + 3, CodeHeight - 6, CodeHeight - 6), QColor(colour));
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(strip.adjusted(CodeHeight, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         FormatHTMLCode(PackColour(qRed(colour), qGreen(colour), qBlue(colour))));
    }
    if (sampleSize > 1) {
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(strip.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("%1\u00d7%1").arg(sampleSize));
    }
}
