// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// FormatFontSnippet on any text: the fragment is the text, unchanged, between "<FONT COLOR=" and
// "> </FONT>", and is 21 characters longer than the text.
#include "FuzzTexts.h"

#include <ColourModel.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ForEachText(data, size, [](QStringView text) {
        const QString fragment = FormatFontSnippet(text);
        QString expected = QStringLiteral("<FONT COLOR=");
        expected += text;
        expected += QStringLiteral("> </FONT>");
        FUZZ_CHECK(fragment == expected, text);
        FUZZ_CHECK(fragment.size() == 21 + text.size(), text);
    });
    return 0;
}
