// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourPick.h"

#include "X11Pick.h"

// The one place that chooses how the program takes a colour from the screen.
ColourPick *CreateColourPick(QObject *parent)
{
    return new X11ColourPick(parent);
}
