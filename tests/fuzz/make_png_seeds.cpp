// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of fuzz_decode_screenshot_png into the directory it is given: small PNG
// files of the kind a desktop portal writes, RGB and RGBA, each filter type and all of them in turn,
// in one IDAT chunk or several, deflated and stored. Made at build time, so that no binary goes in
// the sources.
#include "ScreenshotFiles.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "tavrin: cannot make the directory %s\n", argv[1]);
        return 1;
    }
    QImage picture = KnownPicture(7, 5).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (picture.pixel(x, y) & 0xffffffu) | quint32(255 - 30 * x) << 24);
    // A few values a channel in no order: the Paeth predictor's ties come up.
    QImage few(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x) {
            const int value = (x * 7 + y * 13 + x * y) % 3 * 0x40;
            few.setPixel(x, y, qRgba(value, (value + 0x40 * (x % 2)) % 0xc0, 0x40 * (y % 3), 0xff - value));
        }
    struct Seed
    {
        const char *name;
        const QImage *image;
        int filter;
        qsizetype idatBytes;
        int level;
    };
    const Seed seeds[] = {
        {"none", &picture, 0, 1 << 20, -1},
        {"sub", &picture, 1, 1 << 20, -1},
        {"up", &picture, 2, 1 << 20, -1},
        {"average", &picture, 3, 1 << 20, -1},
        {"paeth", &picture, 4, 1 << 20, -1},
        {"each_filter", &picture, 5, 1 << 20, -1},
        {"each_filter_stored", &picture, 5, 1 << 20, 0},
        {"paeth_idat_7", &picture, 4, 7, -1},
        {"each_filter_idat_5", &picture, 5, 5, 0},
        {"paeth_few_values", &few, 4, 1 << 20, -1},
        {"average_few_values", &few, 3, 1 << 20, -1},
    };
    for (const bool alpha : {false, true}) {
        for (const Seed &seed : seeds) {
            const QString path = QStringLiteral("%1/%2_%3").arg(directory, alpha ? "rgba" : "rgb", seed.name);
            if (!WriteFile(path, FilteredPng(*seed.image, alpha, seed.filter, seed.idatBytes, seed.level))) {
                std::fprintf(stderr, "tavrin: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
