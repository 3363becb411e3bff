// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample a pick takes: a square of pixels centred on the one under the pointer, its colour the
// mean of theirs. Plain functions of their arguments.
#pragma once

#include "ColourModel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <span>

// The sizes of a sample, in pixels a side: 1, 3, 5, 7 and 9.
constexpr int SmallestSampleSize = 1;
constexpr int LargestSampleSize = 9;

// Whether `size` is one of the sizes of a sample: odd, from 1 to 9.
bool IsSampleSize(int size);
// The next size up or down, stopping at 9 and at 1. A size that is not a sample's gives the
// nearest one in that direction's range (anything below 1 gives 1, anything above 9 gives 9).
int LargerSampleSize(int size);
int SmallerSampleSize(int size);

// The square of `size` pixels a side centred on `centre`, clipped to a picture of `picture`'s
// size (its pixel 0,0 at the top left). Empty when none of it lies in the picture.
QRect SampleArea(QPoint centre, int size, QSize picture);

// The colour of the sample of `size` centred on `centre` in a picture of `picture`'s size, whose
// pixels are `pixels`, row after row, each 0xAARRGGBB (the alpha ignored): for each channel the
// mean over the pixels of the square that lie in the picture, rounded to the nearest value (a half
// up). None when no pixel of the square lies in the picture, when `size` is not a sample's, or
// when `pixels` holds fewer than the picture's pixels.
std::optional<ColourValue> SampleColour(std::span<const std::uint32_t> pixels, QSize picture, QPoint centre,
                                        int size);
