// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The still picture of the screens that a pick shows in its loupe and takes its colour from,
// wherever it is held: on the X server, or in the program's memory.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <utility>

class ScreenPicture
{
public:
    virtual ~ScreenPicture() = default;

    // Its size in device pixels; its pixel (x, y) is the one at (x, y) on the screens.
    virtual QSize Size() const = 0;
    // The pixels of `area`, which lies within the picture, as an RGB32 image of the area's size,
    // its rows 4 bytes a pixel apart; a null image when they cannot be read.
    virtual QImage Pixels(const QRect &area) const = 0;
    // The colour of one pixel; false when it lies outside the picture or cannot be read.
    bool Colour(QPoint pixel, QRgb &colour) const;
};

// A picture held in the program's memory, as it is given.
class ImagePicture : public ScreenPicture
{
public:
    explicit ImagePicture(QImage image) : image(std::move(image)) {}

    QSize Size() const override { return image.size(); }
    QImage Pixels(const QRect &area) const override;

private:
    QImage image;
};
