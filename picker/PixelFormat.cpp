// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PixelFormat.h"

#include <bit>

namespace {

// One run of set bits, none above the pixel's bits.
bool usableMask(std::uint32_t mask, int bits)
{
    if (mask == 0)
        return false;
    // Zero is turned away first: countr_zero would give 32, and a shift by the full width is
    // undefined.
    const std::uint32_t run = mask >> std::countr_zero(mask);
    // One more than an unbroken run shares no bit with it: 111 and 1000 do not meet, but 101 and
    // 110 do. For all 32 bits the sum wraps to 0, which passes too.
    if ((run & (run + 1)) != 0)
        return false;
    return bits >= 32 || mask < (std::uint32_t(1) << bits);
}

} // namespace

bool CanConvert(const PixelFormat &format)
{
    if (!format.trueColour)
        return false;
    const int bits = format.bitsPerPixel;
    if (bits != 16 && bits != 24 && bits != 32)
        return false;
    if (!usableMask(format.redMask, bits) || !usableMask(format.greenMask, bits) ||
        !usableMask(format.blueMask, bits))
        return false;
    return (format.redMask & format.greenMask) == 0 && (format.redMask & format.blueMask) == 0 &&
           (format.greenMask & format.blueMask) == 0;
}

int ChannelValue(std::uint32_t pixel, std::uint32_t mask)
{
    // An empty mask would also make the division below one by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    // 64 bits keep value * 255 from overflowing under a wide mask. With 5 bits, 16 of 31 gives
    // (4080 + 15) / 31 = 132.
    const std::uint64_t maximum = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    // The top value is odd (2^n - 1), so v × 255 / max never lies halfway between two integers.
    return int((value * 255 + maximum / 2) / maximum);
}

std::uint32_t PixelColour(const PixelFormat &format, const unsigned char *bytes)
{
    const int count = format.bitsPerPixel / 8;
    std::uint32_t pixel = 0;
    // Byte i of the value, counted from the least significant, is put in place by shifts, so the
    // machine's own byte order and the alignment of `bytes` do not matter. Bytes 12 34 (hex) give
    // 0x1234 when the most significant comes first, otherwise 0x3412.
    for (int i = 0; i < count; ++i)
        pixel |= std::uint32_t(bytes[format.mostSignificantFirst ? count - 1 - i : i]) << (8 * i);
    return 0xff000000u | std::uint32_t(ChannelValue(pixel, format.redMask)) << 16 |
           std::uint32_t(ChannelValue(pixel, format.greenMask)) << 8 |
           std::uint32_t(ChannelValue(pixel, format.blueMask));
}

void ConvertPixels(const PixelFormat &format, const unsigned char *source, qsizetype sourceStride, int width,
                   int height, std::uint32_t *target, qsizetype targetStride)
{
    const int bytes = format.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        // Each row starts from its stride, so padding at a row's end is skipped.
        const unsigned char *from = source + y * sourceStride;
        std::uint32_t *to = target + y * targetStride;
        for (int x = 0; x < width; ++x, from += bytes)
            to[x] = PixelColour(format, from);
    }
}
