// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourSample.h"

#include <algorithm>

// Steps a sample's side through the odd sizes and averages the pixels of the square it spans.
// SampleColour has SampleArea clip that square to the picture, then averages only what is left, so
// fewer pixels count near an edge. No state is kept between calls.
bool IsSampleSize(int size)
{
    return size >= SmallestSampleSize && size <= LargestSampleSize && size % 2 == 1;
}

int LargerSampleSize(int size)
{
    if (size < SmallestSampleSize)
        return SmallestSampleSize;
    if (size >= LargestSampleSize)
        return LargestSampleSize;
    // The next odd size above.
    return size % 2 == 0 ? size + 1 : size + 2;
}

int SmallerSampleSize(int size)
{
    if (size > LargestSampleSize)
        return LargestSampleSize;
    if (size <= SmallestSampleSize)
        return SmallestSampleSize;
    // An even size moves by one to reach an odd one: 4 gives 3, as does 5.
    return size % 2 == 0 ? size - 1 : size - 2;
}

QRect SampleArea(QPoint centre, int size, QSize picture)
{
    if (size < 1 || picture.isEmpty())
        return {};
    // With size 3 at centre 0,0 the square starts at -1,-1, and clipping leaves the 2x2 pixels
    // from 0,0 to 1,1.
    const QRect square(centre.x() - size / 2, centre.y() - size / 2, size, size);
    return square.intersected(QRect(QPoint(), picture));
}

std::optional<ColourValue> SampleColour(std::span<const std::uint32_t> pixels, QSize picture, QPoint centre,
                                        int size)
{
    // The empty picture is ruled out before the casts, as a negative side would turn into a huge
    // unsigned number.
    if (!IsSampleSize(size) || picture.isEmpty() ||
        pixels.size() < std::size_t(picture.width()) * std::size_t(picture.height()))
        return std::nullopt;
    const QRect area = SampleArea(centre, size, picture);
    // Past this point the pixel count is at least 1, so the mean never divides by zero.
    if (area.isEmpty())
        return std::nullopt;
    long red = 0;
    long green = 0;
    long blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t pixel =
                pixels[std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)];
            red += (pixel >> 16) & 0xff;
            green += (pixel >> 8) & 0xff;
            blue += pixel & 0xff;
        }
    }
    // Rounded to the nearest: half the count added before the division.
    const long count = long(area.width()) * area.height();
    // A sum of 10 over 4 pixels gives (10 + 2) / 4 = 3, so 2.5 goes up.
    const auto mean = [count](long sum) { return int((sum + count / 2) / count); };
    return PackColour(mean(red), mean(green), mean(blue));
}
