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
#include <cstdlib>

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

// A PNG of `image`'s pixels, 8 bits a channel, RGB or RGBA (the image's alpha), written by hand:
// each row filtered with `filter` (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth; 5: the five in turn,
// row after row), compressed as one zlib stream (at zlib's `level`, 0 for stored blocks) and cut
// into IDAT chunks of `idatBytes`, with a text chunk after IHDR and another after the last IDAT.
inline QByteArray FilteredPng(const QImage &image, bool alpha, int filter, qsizetype idatBytes,
                              int level = -1)
{
    using namespace screenshotfiles;
    const int channels = alpha ? 4 : 3;
    const qsizetype rowBytes = qsizetype(image.width()) * channels;
    QByteArray raw;
    QByteArray prior(rowBytes, '\0');
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int values[] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
            for (int c = 0; c < channels; ++c)
                row[x * channels + c] = char(values[c]);
        }
        const int type = filter == 5 ? y % 5 : filter;
        raw.append(char(type));
        for (qsizetype i = 0; i < rowBytes; ++i) {
            const int a = i >= channels ? quint8(row[i - channels]) : 0;
            const int b = quint8(prior[i]);
            const int c = i >= channels ? quint8(prior[i - channels]) : 0;
            int predictor = 0;
            if (type == 1) {
                predictor = a;
            } else if (type == 2) {
                predictor = b;
            } else if (type == 3) {
                predictor = (a + b) / 2;
            } else if (type == 4) {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            }
            raw.append(char(quint8(row[i]) - predictor));
        }
        prior = row;
    }
    // qCompress puts the length before the zlib stream.
    const QByteArray stream = qCompress(raw, level).mid(4);
    const QByteArray header = bigEndian(quint32(image.width())) + bigEndian(quint32(image.height())) +
                              QByteArray(1, '\x08') + QByteArray(1, alpha ? '\x06' : '\x02') +
                              QByteArray(3, '\0');
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                     pngChunk("tEXt", QByteArray("Software\0tests", 14));
    for (qsizetype at = 0; at < stream.size(); at += idatBytes)
        png += pngChunk("IDAT", stream.mid(at, idatBytes));
    return png + pngChunk("tEXt", QByteArray("Comment\0after", 13)) + pngChunk("IEND", {});
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
