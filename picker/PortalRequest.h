// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The plain rules of a colour pick through the desktop portal (org.freedesktop.portal.Screenshot),
// apart from the bus: where the portal's answer comes, what the parent window is called, how its
// colour becomes the program's and why a portal cannot be used.
#pragma once

#include "ColourPick.h"

#include <QString>

#include <array>
#include <optional>

// The object path of the request that a call with `token` as its handle_token creates, for the
// caller whose unique bus name is `uniqueName` (":1.42" -> .../request/1_42/<token>).
QString PortalRequestPath(const QString &uniqueName, const QString &token);

// A handle_token of the program's own, different for every `serial`: letters, digits and '_'.
QString PortalHandleToken(quint64 serial);

// The parent window as the portal names it: "x11:<id in hex>" on an X11 screen (`platformName`
// "xcb"), and empty (no parent) elsewhere or without a window.
QString PortalParentWindow(const QString &platformName, quint64 windowId);

// The colour of a PickColor answer's "color" (three numbers from 0 to 1): each clamped to 0..1
// and rounded to the nearest of 0..255 (0.5 is 128). Empty when a component is not a number on
// that scale: NaN, an infinity, or so large that 255 times it is one (1e308).
std::optional<std::array<int, 3>> PortalColour(double red, double green, double blue);

// The first version of the Screenshot interface with PickColor.
constexpr uint PortalFirstVersionWithPickColor = 2;

// Why a portal whose Screenshot interface has this `version` cannot pick: PickFailure::None for
// version 2 and later (the first with PickColor).
PickFailure PortalVersionFailure(uint version);

// Why the portal could not be asked, from the D-Bus error name of the call that reads the
// Screenshot interface's version: no portal on the bus, a portal that gave no reply in time
// (PickFailure::PortalNoAnswer, also when it left the bus without one), or a portal without that
// interface.
PickFailure PortalErrorFailure(const QString &errorName);
