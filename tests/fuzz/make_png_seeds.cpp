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
    struct Seed
    {
        const char *name;
        int filter;
        qsizetype idatBytes;
        int level;
    };
    const Seed seeds[] = {
        {"none", 0, 1 << 20, -1},
        {"sub", 1, 1 << 20, -1},
        {"up", 2, 1 << 20, -1},
        {"average", 3, 1 << 20, -1},
        {"paeth", 4, 1 << 20, -1},
        {"each_filter", 5, 1 << 20, -1},
        {"each_filter_stored", 5, 1 << 20, 0},
        {"paeth_idat_7", 4, 7, -1},
        {"each_filter_idat_5", 5, 5, 0},
    };
    for (const bool alpha : {false, true}) {
        for (const Seed &seed : seeds) {
            const QString path = QStringLiteral("%1/%2_%3").arg(directory, alpha ? "rgba" : "rgb", seed.name);
            if (!WriteFile(path, FilteredPng(picture, alpha, seed.filter, seed.idatBytes, seed.level))) {
                std::fprintf(stderr, "tavrin: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
