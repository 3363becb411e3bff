// SPDX-FileCopyrightText: 2026 The Tavrin developers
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

constexpr int CaptionCount = static_cast<int>(CaptionTarget::Help1) + 1;

// The table, in the order the switch applies it.
const std::array<Caption, CaptionCount> &CaptionTable();

// The caption of one row in the given language (0 English, otherwise Finnish).
QString CaptionText(const Caption &caption, int language);

// What a screen reader says of the controls that carry no caption of their own.
enum class AccessibleTarget
{
    TrackBarR,
    TrackBarG,
    TrackBarB,
    EditR,
    EditG,
    EditB,
    EditHTML,
    ToolbarButton971,
    Panel2,
    Shape,
    HelpMemo,
    HelpImage,
};

struct AccessibleText
{
    AccessibleTarget target;
    const char16_t *englishName;
    const char16_t *finnishName;
    const char16_t *englishDescription;
    const char16_t *finnishDescription;
};

constexpr int AccessibleCount = static_cast<int>(AccessibleTarget::HelpImage) + 1;

const std::array<AccessibleText, AccessibleCount> &AccessibleTable();

// The name or description of one row in the given language (0 English, otherwise Finnish). The
// swatch has no fixed name: it is named by the colour's code.
QString AccessibleName(const AccessibleText &text, int language);
QString AccessibleDescription(const AccessibleText &text, int language);
