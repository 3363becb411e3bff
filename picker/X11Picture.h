// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A still picture of an X11 screen kept on the X server: a pixmap copied from the root window,
// windows' contents included, of which the program reads only the pixels it shows.
#pragma once

#include "ColourPick.h"
#include "PixelFormat.h"
#include "ScreenPicture.h"

#include <cstdint>
#include <memory>

struct xcb_connection_t;

class X11Picture : public ScreenPicture
{
public:
    // The picture of `root` as it is now; none when it cannot be taken, `failure` saying why
    // (UnsupportedDepth for pixels the pick cannot read, NoScreen otherwise).
    static std::unique_ptr<X11Picture> Take(xcb_connection_t *connection, std::uint32_t root,
                                            PickFailure &failure);
    // The pixmap goes with the picture.
    ~X11Picture() override;
    X11Picture(const X11Picture &) = delete;
    X11Picture &operator=(const X11Picture &) = delete;

    QSize Size() const override { return size; }
    QImage Pixels(const QRect &area) const override;

private:
    X11Picture(xcb_connection_t *connection, std::uint32_t pixmap, QSize size, const PixelFormat &format)
        : connection(connection), pixmap(pixmap), size(size), format(format)
    {}

    xcb_connection_t *connection;
    std::uint32_t pixmap;
    QSize size;
    PixelFormat format;
};
