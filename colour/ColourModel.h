// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour model: a packed colour value, component texts, the HTML colour code and the
// clipboard fragment. Plain functions of their arguments, with no widget in sight.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// A colour packed as 0x00BBGGRR: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using ColourValue = std::uint32_t;

// Packs three components. Each is limited to 0..255 first, so a number typed beyond the range
// gives the same colour as the slider, which stops at its end.
ColourValue PackColour(int red, int green, int blue);

// Unpacking: each component as 0..255.
int RedOf(ColourValue value);
int GreenOf(ColourValue value);
int BlueOf(ColourValue value);

// The number a component box's text starts with: leading white space (tab, LF, VT, FF, CR,
// space and nothing else), at most one sign, then ASCII digits up to the first other character.
// No digit gives 0. Never fails; a number too large for 32 bits saturates.
int ComponentFromText(QStringView text);

// A number in decimal: no leading zeros, no plus sign, a minus sign when negative.
QString ComponentToText(int number);

// "#RRGGBB" with upper-case hexadecimal digits.
QString FormatHTMLCode(ColourValue value);

// The value 0..255 of the first two characters as upper-case hexadecimal digits, or -1 when
// either is not one of "0123456789ABCDEF" (lower case and the text's end included).
int HexPairToInt(QStringView text);

struct ParsedCode
{
    bool valid = false;
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Checks an HTML code: exactly '#' and six hexadecimal digits, either case. Components are
// filled in only when the code is valid.
ParsedCode ParseHTMLCode(QStringView text);

// "<FONT COLOR=%s> </FONT>" with the code box's text, unchanged, in place of %s.
QString FormatFontSnippet(QStringView code);
