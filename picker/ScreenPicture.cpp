// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPicture.h"

bool ScreenPicture::Colour(QPoint pixel, QRgb &colour) const
{
    if (!QRect(QPoint(), Size()).contains(pixel))
        return false;
    const QImage one = Pixels(QRect(pixel, QSize(1, 1)));
    if (one.isNull())
        return false;
    colour = one.pixel(0, 0);
    return true;
}

QImage ImagePicture::Pixels(const QRect &area) const
{
    if (!image.rect().contains(area))
        return {};
    return image.copy(area).convertToFormat(QImage::Format_RGB32);
}
