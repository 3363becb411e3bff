// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PickTexts.h"

namespace {

using T = PickText;

// The wording sits here as constant UTF-16 literals, one row for each PickText value, in the
// enum's own order. That order is a rule: PickString finds a row by its position and doesn't look
// at the text field, so a row out of place would show another message's words. The array's size
// comes from PickCancelled, the last value; a row left out would leave null pointers at the end,
// while one too many does not compile.
constexpr std::array<PickCaption, PickTextCount> Table = {{
    {T::PickFromScreen, u"Pick from screen", u"Poimi n\u00e4yt\u00f6lt\u00e4"},
    {T::NoSessionBus, u"Cannot pick from the screen: there is no D-Bus session bus",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: D-Bus-istuntov\u00e4yl\u00e4\u00e4 ei ole"},
    {T::NoPortal, u"Cannot pick from the screen: no desktop portal is running",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: ty\u00f6p\u00f6yt\u00e4portaali ei ole "
     u"k\u00e4ynniss\u00e4"},
    {T::NoScreenshotPortal, u"Cannot pick from the screen: the desktop portal cannot take colours",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: ty\u00f6p\u00f6yt\u00e4portaali ei osaa "
     u"poimia v\u00e4rej\u00e4"},
    {T::PortalTooOld, u"Cannot pick from the screen: the desktop portal is too old",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: ty\u00f6p\u00f6yt\u00e4portaali on liian "
     u"vanha"},
    {T::PortalFailed, u"The desktop portal could not pick a colour",
     u"Ty\u00f6p\u00f6yt\u00e4portaali ei pystynyt poimimaan v\u00e4ri\u00e4"},
    {T::NoColourInResult, u"The desktop portal gave no colour",
     u"Ty\u00f6p\u00f6yt\u00e4portaali ei antanut v\u00e4ri\u00e4"},
    {T::CannotGrab, u"Cannot pick from the screen: another program holds the pointer or the keyboard",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: toinen ohjelma on varannut "
     u"hiiren tai n\u00e4pp\u00e4imist\u00f6n"},
    {T::NoScreen, u"Cannot pick from the screen: the screen cannot be read",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: n\u00e4ytt\u00f6\u00e4 ei voi lukea"},
    {T::PortalGone, u"Cannot pick from the screen: the desktop portal went away",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: ty\u00f6p\u00f6yt\u00e4portaali "
     u"katosi"},
    {T::PortalNoAnswer, u"Cannot pick from the screen: the desktop portal did not answer",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: ty\u00f6p\u00f6yt\u00e4portaali ei "
     u"vastannut"},
    {T::UnsupportedDepth, u"Cannot pick from the screen: its colour depth is not supported",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: sen v\u00e4risyvyytt\u00e4 ei "
     u"tueta"},
    {T::PortalTimedOut, u"Cannot pick from the screen: the desktop portal gave no answer in 30 seconds",
     u"V\u00e4ri\u00e4 ei voi poimia n\u00e4yt\u00f6lt\u00e4: ty\u00f6p\u00f6yt\u00e4portaali ei "
     u"vastannut 30 sekunnissa"},
    {T::SampleSize, u"Sample %1 by %1 pixels, %2", u"N\u00e4yte %1 \u00d7 %1 pikseli\u00e4, %2"},
    {T::Picked, u"Picked %1", u"Poimittu %1"},
    {T::PickCancelled, u"Pick cancelled", u"Poiminta peruttu"},
}};

} // namespace

// Gives the rows themselves, not a copy; the table has static storage, so the reference stays good
// for the life of the program.
const std::array<PickCaption, PickTextCount> &PickTable()
{
    return Table;
}

// Placeholders come back unfilled, for the caller to fill with arg(). In SampleSize, %1 stands
// twice and one arg() fills both: size 5 and code #FF0000 give "Sample 5 by 5 pixels, #FF0000".
QString PickString(PickText text, int language)
{
    // The value is the index: PortalTooOld is 4 and takes the fifth row. It must be one of the
    // enum's values, as operator[] does not check the range.
    const PickCaption &row = Table[static_cast<std::size_t>(text)];
    return QString::fromUtf16(language == 0 ? row.english : row.finnish);
}
