// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files that stand in for the desktop portal's screenshot in the tests: a PNG of known pixels, and
// the PNG header alone of a picture of any size, which claims pixels that the file does not hold.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <array>

// A picture of w x h whose pixel (x, y) has a colour of its own: red 40x, green 40y, blue 200.
inline QImage KnownPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((40 * x) % 256, (40 * y) % 256, 200));
    return image;
}

namespace screenshotfiles {
inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray chunk = type + data;
    return bigEndian(quint32(data.size())) + chunk + bigEndian(crc32(chunk));
}
} // namespace screenshotfiles

// A PNG that claims to be w x h, 8-bit RGB: its signature, IHDR (with the right CRC), an IDAT of an
// empty deflate stream and IEND. Its header reads as a picture of that size; its pixels are none.
inline QByteArray PngHeader(quint32 width, quint32 height)
{
    using namespace screenshotfiles;
    const QByteArray header = bigEndian(width) + bigEndian(height) +
                              QByteArray("\x08\x02\x00\x00\x00", 5); // depth 8, RGB, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + pngChunk("IEND", {});
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
