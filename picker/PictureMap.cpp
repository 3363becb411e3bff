// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureMap.h"

#include <algorithm>
#include <cstdint>

namespace {

// `value` of a length `from` on a length `to`, rounded down, within [0, to - 1]. A length of
// nothing maps everything to 0.
int scaled(int value, int from, int to)
{
    if (from <= 0 || to <= 0)
        return 0;
    const std::int64_t mapped = std::int64_t(std::clamp(value, 0, from - 1)) * to / from;
    return int(std::clamp<std::int64_t>(mapped, 0, to - 1));
}

} // namespace

QPoint PicturePixel(QPoint point, QSize screen, QSize picture)
{
    return {scaled(point.x(), screen.width(), picture.width()),
            scaled(point.y(), screen.height(), picture.height())};
}

QPoint ScreenPointOf(QPoint pixel, QSize screen, QSize picture)
{
    return {scaled(pixel.x(), picture.width(), screen.width()),
            scaled(pixel.y(), picture.height(), screen.height())};
}
