// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language in force for the whole process, and the rule that picks it at start-up.
#pragma once

#include <QLocale>

#include <cstdint>

// 0 for English, 1 for Finnish. Starts at 0; only the language switch writes it.
extern int Language;

constexpr int LanguageEnglish = 0;
constexpr int LanguageFinnish = 1;

// The primary-language value of Finnish in a language identifier.
constexpr std::uint16_t LangFinnish = 0x0B;

// A language identifier for a locale: the primary language in the low 10 bits, the
// sub-language in the bits above them (for example fi_FI gives 0x040B, sv_FI 0x081D).
// Languages the program has no use for give 0.
std::uint16_t LanguageIdFromLocale(const QLocale &locale);

// True exactly when the identifier's primary language (its low 10 bits) is Finnish.
bool IsFinnishLanguageId(std::uint16_t languageId);

// The system's default language identifier: the locale Qt reports for the process
// (LC_ALL, LC_MESSAGES, LANG).
std::uint16_t SystemDefaultLanguageId();

// Loads the toolkit's own texts (context menus, message box buttons) for the language, or drops
// them again for English.
void UseToolkitTranslation(int language);
