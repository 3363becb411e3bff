// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureMap.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The edge `value` of a length `from` on a length `to`, rounded to the nearest, within [0, to].
int edge(int value, int from, int to)
{
    // The products below are taken in 64 bits, since twice a coordinate times a length can pass
    // what an int holds. `from` must be above 0; LayOutPicture turns empty sizes away before it
    // calls this.
    const std::int64_t clamped = std::clamp(value, 0, from);
    // Top and bottom are doubled so that half a pixel stays a whole number, and a half goes up:
    // edge 5 of 10 on 15 gives (150 + 10) / 20 = 8.
    return int((2 * clamped * to + from) / (2 * std::int64_t(from)));
}

// `offset` of a length `from` on a length `to`, rounded down, within [0, to - 1].
int scaled(int offset, int from, int to)
{
    const std::int64_t mapped = std::int64_t(std::clamp(offset, 0, from - 1)) * to / from;
    return int(std::clamp<std::int64_t>(mapped, 0, to - 1));
}

// A QRect's right() and bottom() are its last pixels, so the result is a pixel of `rect`. The
// rectangle must not be empty, or std::clamp would get its bounds in the wrong order.
QPoint clampInto(const QRect &rect, QPoint point)
{
    return {std::clamp(point.x(), rect.left(), rect.right()),
            std::clamp(point.y(), rect.top(), rect.bottom())};
}

// The rectangle that holds `point`, or else the nearest; the first of equals. `rects` is not empty.
qsizetype nearest(const QList<QRect> &rects, QPoint point)
{
    qsizetype best = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QPoint apart = point - clampInto(rects[i], point);
        const std::int64_t distance =
            std::int64_t(apart.x()) * apart.x() + std::int64_t(apart.y()) * apart.y();
        // A point inside has distance 0. Strictly less keeps the first of two monitors that show
        // the same area.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// `point` of the rectangle `from` on the rectangle `to`.
QPoint mapped(QPoint point, const QRect &from, const QRect &to)
{
    const QPoint inside = clampInto(from, point) - from.topLeft();
    return to.topLeft() + QPoint(scaled(inside.x(), from.width(), to.width()),
                                 scaled(inside.y(), from.height(), to.height()));
}

} // namespace

// Both lists grow together, so an index found in one holds for the other, and neither gets an
// empty rectangle.
PictureLayout LayOutPicture(const QList<QRect> &monitors, QSize screen, QSize picture)
{
    PictureLayout layout;
    layout.picture = picture;
    if (screen.isEmpty() || picture.isEmpty())
        return layout;
    const QRect whole(QPoint(), screen);
    // Two monitors that touch share one edge, rounded once for both, so no gap or overlap comes
    // between them. On a screen 5 wide and a picture 8 wide, monitors at 0 to 2 and 3 to 4 share
    // edge 3, which goes to 5: they take pixels 0 to 4 and 5 to 7.
    const auto onPicture = [&](const QRect &rect) {
        return QRect(QPoint(edge(rect.left(), screen.width(), picture.width()),
                            edge(rect.top(), screen.height(), picture.height())),
                     QPoint(edge(rect.right() + 1, screen.width(), picture.width()) - 1,
                            edge(rect.bottom() + 1, screen.height(), picture.height()) - 1));
    };
    for (const QRect &monitor : monitors) {
        const QRect onScreen = monitor.intersected(whole);
        const QRect inPicture = onScreen.isEmpty() ? QRect() : onPicture(onScreen);
        // A narrow monitor can round away to nothing in a smaller picture; it is left out like one
        // off the screen.
        if (inPicture.isEmpty())
            continue;
        layout.screens.append(onScreen);
        layout.pictures.append(inPicture);
    }
    if (layout.screens.isEmpty()) {
        layout.screens.append(whole);
        layout.pictures.append(QRect(QPoint(), picture));
    }
    return layout;
}

QPoint PicturePixel(QPoint point, const PictureLayout &layout)
{
    if (layout.screens.isEmpty())
        return {};
    const qsizetype monitor = nearest(layout.screens, point);
    return mapped(point, layout.screens[monitor], layout.pictures[monitor]);
}

QPoint ScreenPointOf(QPoint pixel, const PictureLayout &layout)
{
    if (layout.pictures.isEmpty())
        return {};
    // Rounding down brings each pixel of an enlarged point back to it: at twice the size, pixels 6
    // and 7 both give point 3.
    const qsizetype monitor = nearest(layout.pictures, pixel);
    return mapped(pixel, layout.pictures[monitor], layout.screens[monitor]);
}

QPoint MovedPixel(QPoint pixel, QPoint by, const PictureLayout &layout)
{
    if (layout.pictures.isEmpty())
        return {};
    const QPoint to = pixel + by;
    // All monitors are tried, so a step may cross to a neighbour.
    for (const QRect &monitor : layout.pictures) {
        if (monitor.contains(to))
            return to;
    }
    return clampInto(layout.pictures[nearest(layout.pictures, pixel)], to);
}

QPoint PicturePixel(QPoint point, QSize screen, QSize picture)
{
    return PicturePixel(point, LayOutPicture({}, screen, picture));
}

QPoint ScreenPointOf(QPoint pixel, QSize screen, QSize picture)
{
    return ScreenPointOf(pixel, LayOutPicture({}, screen, picture));
}
