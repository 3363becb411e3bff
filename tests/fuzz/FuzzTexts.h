// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a fuzz input stands for: its bytes read as UTF-8 and its bytes taken as raw UTF-16 code
// units (unpaired surrogates and all). Each text lies in a heap block of exactly its length, so
// that AddressSanitizer catches any read past its end.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

class ExactText
{
public:
    explicit ExactText(QStringView text) : length(text.size()), units(new char16_t[std::size_t(length)])
    {
        std::memcpy(units.get(), text.utf16(), std::size_t(length) * sizeof(char16_t));
    }
    ExactText(const std::uint8_t *data, std::size_t size)
        : length(qsizetype(size / 2)), units(new char16_t[std::size_t(length)])
    {
        std::memcpy(units.get(), data, std::size_t(length) * sizeof(char16_t));
    }

    QStringView view() const { return QStringView(units.get(), length); }

private:
    qsizetype length;
    std::unique_ptr<char16_t[]> units;
};

// Calls check(text) with the input as UTF-8 and as UTF-16 code units.
template <typename Check> void ForEachText(const std::uint8_t *data, std::size_t size, Check check)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    check(ExactText(utf8).view());
    check(ExactText(data, size).view());
}

// Prints the text's code units and aborts, which libFuzzer reports as a crash with the input.
[[noreturn]] inline void FuzzFailure(const char *what, QStringView text)
{
    std::fprintf(stderr, "property violated: %s\ntext (%lld UTF-16 units):", what,
                 static_cast<long long>(text.size()));
    for (QChar c : text)
        std::fprintf(stderr, " %04x", unsigned(c.unicode()));
    std::fprintf(stderr, "\n");
    std::abort();
}

#define FUZZ_CHECK(condition, text)                                                                          \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            FuzzFailure(#condition, text);                                                                   \
    } while (false)
