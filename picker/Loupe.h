// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The loupe of a pick: the pixels around the one under the pointer, magnified, that pixel and the
// sample around it marked, and the sample's HTML code, shown beside the pointer. The pick's colour is
// the one it shows.
#pragma once

#include "ScreenPicture.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class Loupe : public QWidget
{
    Q_OBJECT

public:
    // How many pixels a side it shows (an odd number: the one to be taken in the middle), and how
    // large each is drawn, in the toolkit's pixels.
    static constexpr int Cells = 15;
    static constexpr int CellSize = 8;
    // The loupe's distance from the pointer's hot spot, in the toolkit's pixels.
    static constexpr int Gap = 20;

    // A window of its own, above every other, that the window manager leaves alone.
    Loupe();

    // The still picture of the screens it shows, in device pixels; none once the pick is over. The
    // loupe reads only the pixels it shows from it.
    void SetPicture(std::shared_ptr<const ScreenPicture> picture);
    // The pixel of the picture to be taken; repaints.
    void SetHotSpot(QPoint pixel);
    QPoint HotSpot() const { return hotSpot; }
    // The size of the sample taken around it, 1 to 9 pixels a side (odd); repaints. A size that is
    // not a sample's is left aside.
    void SetSampleSize(int size);
    int SampleSize() const { return sampleSize; }
    // The colour taken at the hot spot: the mean of the sample around it, over the pixels of its
    // square that lie in the picture. False when the hot spot lies outside the picture or its
    // pixels cannot be read.
    bool HotSpotColour(QRgb &colour) const;

    // Where the loupe's top left goes, all in device pixels: below and right of the pointer where it
    // fits on the pointer's monitor, on the other side where it does not, and inside the monitor.
    static QPoint Placement(QPoint pointer, const QRect &monitor, QSize loupe, int gap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The pixels shown: those of the picture within Cells by Cells around the hot spot.
    const QImage &square() const;

    std::shared_ptr<const ScreenPicture> picture;
    QPoint hotSpot;
    int sampleSize = 1;
    // The pixels shown and where they lie in the picture, read when first needed after a move.
    mutable QImage squarePixels;
    mutable QRect squareArea;
    mutable bool squareRead = false;
};
