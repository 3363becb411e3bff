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
    // The whole picture as it is held, without a copy, when it is held as RGB32.
    if (area == image.rect())
        return image.convertToFormat(QImage::Format_RGB32);
    return image.copy(area).convertToFormat(QImage::Format_RGB32);
}
