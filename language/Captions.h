// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of the main window in both languages, in the order the language switch sets them.
#pragma once

#include <QString>

#include <array>

enum class CaptionTarget
{
    LabelR,
    LabelG,
    LabelB,
    LabelHTML,
    CopyButton,
    CloseButton,
    Black1,
    Red1,
    Green1,
    Blue1,
    Magenta1,
    Cyan1,
    Yellow1,
    White1,
    English1,
    Finnish1,
    Help1,
};

struct Caption
{
    CaptionTarget target;
    const char16_t *english;
    const char16_t *finnish;
};

constexpr int CaptionCount = 17;

// The table, in the order the switch applies it.
const std::array<Caption, CaptionCount> &CaptionTable();

// The caption of one row in the given language (0 English, otherwise Finnish).
QString CaptionText(const Caption &caption, int language);

// The accelerator letter of a caption (the character after a single '&'), upper case, or a null
// character when it has none.
QChar AcceleratorOf(const QString &caption);
