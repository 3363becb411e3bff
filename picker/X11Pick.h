// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick on an X11 screen, taken by the program itself: a still picture of the screens read from
// the X server, the pointer and the keyboard grabbed with a cross cursor, and the loupe beside the
// pointer, which the arrow keys move.
#pragma once

#include "LoupePick.h"

#include <cstdint>

struct xcb_connection_t;

class X11ColourPick : public LoupePick
{
    Q_OBJECT

public:
    explicit X11ColourPick(QObject *parent = nullptr);
    ~X11ColourPick() override;

protected:
    PickFailure Begin(QWidget *window) override;
    void MoveBy(int dx, int dy) override;
    void Follow(const QMouseEvent *event) override;

private:
    xcb_connection_t *connection = nullptr;
    std::uint32_t root = 0;
};
