// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a point of the X screen lies in the compositor's still picture of the screens, and back. A
// program that shows through XWayland sees X coordinates; the compositor's picture covers the same
// screens in its own device pixels, which may be more (a monitor scaled by 2 gives twice as many a
// side). Each axis is mapped by the ratio of the picture's size to the X screen's: at 1 the mapping
// is one to one.
#pragma once

#include <QPoint>
#include <QSize>

// The picture's pixel under the X screen's point `point`: the one at the top left of the pixels
// that the X pixel covers. Inside the picture, also for a point outside the screen.
QPoint PicturePixel(QPoint point, QSize screen, QSize picture);

// The X screen's point that shows the picture's pixel `pixel`: the X pixel that covers it. Inside
// the screen.
QPoint ScreenPointOf(QPoint pixel, QSize screen, QSize picture);
