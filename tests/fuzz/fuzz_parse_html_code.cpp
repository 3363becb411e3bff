// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ParseHTMLCode and HexPairToInt on any text. A text that is accepted is exactly '#' and six ASCII
// hexadecimal digits, and every such text is accepted; the code made from its components is the
// text with a-f in upper case. A colour value taken from the input survives FormatHTMLCode and
// ParseHTMLCode unchanged, in either case of its letters.
#include "FuzzTexts.h"

#include <ColourModel.h>

namespace {

int upperHexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isAsciiHex(QChar c)
{
    const char16_t u = c.unicode();
    return upperHexValue(c) >= 0 || (u >= u'a' && u <= u'f');
}

bool looksLikeCode(QStringView text)
{
    if (text.size() != 7 || text[0] != u'#')
        return false;
    for (qsizetype i = 1; i < 7; ++i) {
        if (!isAsciiHex(text[i]))
            return false;
    }
    return true;
}

QString upperCasedHex(QStringView text)
{
    QString upper = text.toString();
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'f')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

void checkText(QStringView text)
{
    const ParsedCode code = ParseHTMLCode(text);
    FUZZ_CHECK(code.valid == looksLikeCode(text), text);
    if (code.valid) {
        FUZZ_CHECK(code.red >= 0 && code.red <= 255, text);
        FUZZ_CHECK(code.green >= 0 && code.green <= 255, text);
        FUZZ_CHECK(code.blue >= 0 && code.blue <= 255, text);
        FUZZ_CHECK(FormatHTMLCode(PackColour(code.red, code.green, code.blue)) == upperCasedHex(text), text);
    }

    const int high = text.size() >= 2 ? upperHexValue(text[0]) : -1;
    const int low = text.size() >= 2 ? upperHexValue(text[1]) : -1;
    const int pair = high < 0 || low < 0 ? -1 : high * 16 + low;
    FUZZ_CHECK(HexPairToInt(text) == pair, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ForEachText(data, size, checkText);

    if (size >= 3) {
        const ColourValue value = PackColour(data[0], data[1], data[2]);
        const QString code = FormatHTMLCode(value);
        FUZZ_CHECK(code.size() == 7, code);
        for (const QString &text : {code, code.toLower()}) {
            const ParsedCode parsed = ParseHTMLCode(text);
            FUZZ_CHECK(parsed.valid, text);
            FUZZ_CHECK(PackColour(parsed.red, parsed.green, parsed.blue) == value, text);
            FUZZ_CHECK(parsed.red == data[0] && parsed.green == data[1] && parsed.blue == data[2], text);
        }
    }
    return 0;
}
