// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourModel.h"

#include <algorithm>
#include <limits>

namespace {

// Both directions use this table, a digit's index being its value. It has no lower-case letters,
// so ParseHTMLCode raises them before looking them up.
constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

int clampComponent(int component)
{
    return std::clamp(component, 0, 255);
}

bool isBlank(char16_t c)
{
    return (c >= 9 && c <= 13) || c == u' ';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigitValue(char16_t c)
{
    for (int i = 0; i < 16; ++i) {
        if (HexDigits[i] == c)
            return i;
    }
    return -1;
}

} // namespace

ColourValue PackColour(int red, int green, int blue)
{
    // Limiting comes before shifting: an unlimited red of 256 would set the lowest bit of green,
    // and a negative one would spill over the other components.
    return ColourValue(clampComponent(red)) | ColourValue(clampComponent(green)) << 8 |
           ColourValue(clampComponent(blue)) << 16;
}

int RedOf(ColourValue value)
{
    return int(value & 0xFF);
}

int GreenOf(ColourValue value)
{
    return int((value >> 8) & 0xFF);
}

int BlueOf(ColourValue value)
{
    return int((value >> 16) & 0xFF);
}

int ComponentFromText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr long long limit = std::numeric_limits<int>::max();
    long long value = 0;
    for (; i < n && isDigit(text[i].unicode()); ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
    return int(negative ? -value : value);
}

QString ComponentToText(int number)
{
    return QString::number(number);
}

QString FormatHTMLCode(ColourValue value)
{
    // The string starts as seven '#'; the loop overwrites all but the first, two places per
    // component. For 128, the upper four bits give '8' and the lower four '0'.
    QString code(7, u'#');
    const int components[] = {RedOf(value), GreenOf(value), BlueOf(value)};
    for (int i = 0; i < 3; ++i) {
        code[1 + 2 * i] = QChar(HexDigits[components[i] >> 4]);
        code[2 + 2 * i] = QChar(HexDigits[components[i] & 0xF]);
    }
    return code;
}

int HexPairToInt(QStringView text)
{
    if (text.size() < 2)
        return -1;
    const int high = hexDigitValue(text[0].unicode());
    const int low = hexDigitValue(text[1].unicode());
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

ParsedCode ParseHTMLCode(QStringView text)
{
    if (text.size() != 7 || text[0] != u'#')
        return {};
    QString copy = text.toString();
    // Only ASCII letters are raised. One beyond F, such as 'g', becomes 'G' and is then refused by
    // HexPairToInt.
    for (QChar &c : copy) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    // The length test above leaves exactly six characters here, so each pair is complete and -1
    // can only mean a wrong digit.
    const QStringView digits = QStringView(copy).mid(1);
    const int red = HexPairToInt(digits.mid(0, 2));
    const int green = HexPairToInt(digits.mid(2, 2));
    const int blue = HexPairToInt(digits.mid(4, 2));
    if (red < 0 || green < 0 || blue < 0)
        return {};
    return {true, red, green, blue};
}

QString FormatFontSnippet(QStringView code)
{
    QString fragment = QStringLiteral("<FONT COLOR=");
    fragment.append(code);
    fragment.append(QStringLiteral("> </FONT>"));
    return fragment;
}
