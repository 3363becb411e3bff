// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of an X server's screen read as 8 bits a channel: the layout the server gives for its
// screen (depth, bits per pixel, channel masks, byte order) and the conversion of its pixels.
#pragma once

#include <QtGlobal>

#include <cstdint>

struct PixelFormat
{
    // The screen's depth (24, 30, 16, 15...) and how many bits each pixel takes in an image.
    int depth = 0;
    int bitsPerPixel = 0;
    // The visual's channel masks within a pixel's value; meaningful only for a TrueColor visual.
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    // A TrueColor visual: a pixel's value holds its channels. Any other class maps the value through
    // a colour map, which the conversion does not read.
    bool trueColour = false;
    // The server's image byte order: the most significant byte of a pixel first.
    bool mostSignificantFirst = false;
};

// Whether PixelColour and ConvertPixels can read pixels of this format: a TrueColor visual, 16, 24
// or 32 bits a pixel, and three channel masks that are each one run of bits, within the pixel and
// apart from one another.
bool CanConvert(const PixelFormat &format);

// The channel of `pixel` under `mask` (one run of bits) as 0 to 255, rounded to the nearest value:
// round(v × 255 / max), max being the channel's top value. 0 for an empty mask.
int ChannelValue(std::uint32_t pixel, std::uint32_t mask);

// The pixel whose bitsPerPixel / 8 bytes start at `bytes`, in the server's byte order, as
// 0xffRRGGBB (the layout of QRgb). The format must be one that CanConvert accepts.
std::uint32_t PixelColour(const PixelFormat &format, const unsigned char *bytes);

// A rectangle of `width` by `height` pixels, rows `sourceStride` bytes apart from `source`, into
// 0xffRRGGBB values, rows `targetStride` values apart from `target`. The format must be one that
// CanConvert accepts.
void ConvertPixels(const PixelFormat &format, const unsigned char *source, qsizetype sourceStride, int width,
                   int height, std::uint32_t *target, qsizetype targetStride);
