// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a point of the X screen lies in the compositor's still picture of the screens, and back. A
// program that shows through XWayland sees X coordinates; the compositor's picture covers the same
// screens in its own device pixels, which may be more (a monitor scaled by 2 gives twice as many a
// side).
//
// The picture is taken as the X screen at one scale for each axis, the ratio of the picture's size to
// the X screen's, with every monitor where its X rectangle falls at that scale, its edges on the
// nearest whole pixels of the picture. So GNOME's Shell takes it: in the layout of logical monitors
// the X screen is the logical layout and the picture that layout at the highest monitor scale (a
// monitor of a lower scale enlarged in it); in the physical layout both are the monitors' pixels.
// A point maps into the picture of the monitor it is on, so that a monitor's first and last X pixel
// take its own first and last pixels of the picture, never a neighbour's, also where the ratio is not
// whole. Points and pixels between the monitors, where the X screen's rectangle has no monitor, go
// to the nearest monitor.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

struct PictureLayout
{
    // Each monitor's rectangle on the X screen, and in the picture, in the same order.
    QList<QRect> screens;
    QList<QRect> pictures;
    QSize picture;
};

// The layout of `monitors` (rectangles of the X screen, of size `screen`) in a picture of size
// `picture`. Without monitors, or with none on the screen, the whole screen is one monitor.
PictureLayout LayOutPicture(const QList<QRect> &monitors, QSize screen, QSize picture);

// The picture's pixel under the X screen's point `point`: the one at the top left of the pixels that
// the X pixel covers, in its monitor's part of the picture. Inside the picture, also for a point
// outside the screen; (0, 0) for an empty picture.
QPoint PicturePixel(QPoint point, const PictureLayout &layout);

// The X screen's point that shows the picture's pixel `pixel`: the X pixel that covers it. On a
// monitor.
QPoint ScreenPointOf(QPoint pixel, const PictureLayout &layout);

// The pixel `by` pixels of the picture away from `pixel`, kept on the monitors: a step that would
// leave them stops at the edge of the monitor that the pixel is on.
QPoint MovedPixel(QPoint pixel, QPoint by, const PictureLayout &layout);

// The same for an X screen that is one monitor.
QPoint PicturePixel(QPoint point, QSize screen, QSize picture);
QPoint ScreenPointOf(QPoint pixel, QSize screen, QSize picture);
