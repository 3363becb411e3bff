// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ComponentFromText on any text: it never fails and reads exactly the number a small, separate
// reading of the rules finds (white space, one sign, ASCII digits, saturating at the 32-bit
// limit). A number written by ComponentToText reads back as itself.
#include "FuzzTexts.h"

#include <ColourModel.h>

#include <climits>

namespace {

long long referenceComponent(QStringView text)
{
    const auto at = [&](qsizetype i) { return i < text.size() ? int(text[i].unicode()) : -1; };
    const QStringView blanks = u"\t\n\v\f\r ";
    qsizetype i = 0;
    while (at(i) >= 0 && blanks.contains(QChar(char16_t(at(i)))))
        ++i;
    long long sign = 1;
    if (at(i) == '+' || at(i) == '-')
        sign = at(i++) == '-' ? -1 : 1;
    long long magnitude = 0;
    for (; at(i) >= '0' && at(i) <= '9'; ++i) {
        magnitude = magnitude * 10 + (at(i) - '0');
        if (magnitude > INT_MAX)
            magnitude = INT_MAX;
    }
    return sign * magnitude;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ForEachText(data, size, [](QStringView text) {
        FUZZ_CHECK(ComponentFromText(text) == referenceComponent(text), text);
    });

    // A number from the input, written and read back.
    if (size >= sizeof(std::int32_t)) {
        std::int32_t number;
        std::memcpy(&number, data, sizeof number);
        const QString written = ComponentToText(number);
        const int expected = number == INT_MIN ? -INT_MAX : number; // the magnitude saturates
        FUZZ_CHECK(ComponentFromText(written) == expected, written);
        FUZZ_CHECK(written == QString::number(number), written);
    }
    return 0;
}
