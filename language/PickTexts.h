// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What picking a colour from the screen says, in both languages: the swatch menu's item and the
// one-line message for each reason a pick fails.
#pragma once

#include <QString>

#include <array>

enum class PickText
{
    PickFromScreen,     // the swatch menu's item
    NoSessionBus,       // no D-Bus session bus
    NoPortal,           // no desktop portal on the session bus
    NoScreenshotPortal, // the portal has no Screenshot interface
    PortalTooOld,       // the Screenshot interface is older than version 2
    PortalFailed,       // the portal's request failed
    NoColourInResult,   // the portal answered without a colour
    CannotGrab,         // the pointer or the keyboard could not be grabbed
    NoScreen,           // no picture of the screens could be taken
    PortalGone,         // the portal left the bus during the pick
    PortalNoAnswer,     // the portal did not answer
    UnsupportedDepth,   // the screen's colour depth cannot be read
    PortalTimedOut,     // the portal's request gave no answer in time
    SampleSize,         // a screen reader's: the sample's size (%1) and its code (%2)
    Picked,             // a screen reader's: the colour taken (%1, its code)
    PickCancelled,      // a screen reader's: the pick ended without a colour
};

struct PickCaption
{
    PickText text;
    const char16_t *english;
    const char16_t *finnish;
};

constexpr int PickTextCount = static_cast<int>(PickText::PickCancelled) + 1;

const std::array<PickCaption, PickTextCount> &PickTable();

// One text in the given language (0 English, otherwise Finnish).
QString PickString(PickText text, int language);
