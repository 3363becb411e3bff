// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourPick.h"

#include "WaylandPick.h"
#include "X11Pick.h"

#include <ColourSample.h>

namespace {
// A Wayland session, also for a program that shows through XWayland: there an X11 client reads
// only black where other programs' windows are, so the desktop portal takes the still picture.
bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}
} // namespace

void ColourPick::SetSampleSize(int size)
{
    if (IsSampleSize(size))
        sampleSize = size;
}

// The one place that chooses how the program takes a colour from the screen.
ColourPick *CreateColourPick(QObject *parent)
{
    if (waylandSession())
        return new WaylandColourPick(parent);
    return new X11ColourPick(parent);
}
