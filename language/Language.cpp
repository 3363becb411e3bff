// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Keeps the language in force, reduces a locale to a numeric identifier and switches Qt's own
// texts. At start-up the identifier built from the locale is tested for Finnish, and the main
// window's constructor switches to Finnish on a match. UseToolkitTranslation neither reads nor
// writes this variable, so the language switch has to set both.
int Language = LanguageEnglish;

namespace {

struct LanguageCode
{
    QLocale::Language language;
    std::uint16_t primary;
};

// Primary language values of the languages one is likely to meet beside Finnish.
constexpr LanguageCode PrimaryLanguages[] = {
    {QLocale::English, 0x09},  {QLocale::Finnish, 0x0B},         {QLocale::Swedish, 0x1D},
    {QLocale::German, 0x07},   {QLocale::French, 0x0C},          {QLocale::Russian, 0x19},
    {QLocale::Estonian, 0x25}, {QLocale::NorwegianBokmal, 0x14}, {QLocale::Danish, 0x06},
};

// The sub-language value of each (language, territory) pair that has one besides the first.
struct SubLanguage
{
    QLocale::Language language;
    QLocale::Territory territory;
    std::uint16_t sub;
};

// LanguageIdFromLocale starts from sub-language 1, so only Swedish in Finland and English in the
// United Kingdom get another value from this table.
constexpr SubLanguage SubLanguages[] = {
    {QLocale::English, QLocale::UnitedStates, 0x01}, {QLocale::English, QLocale::UnitedKingdom, 0x02},
    {QLocale::Finnish, QLocale::Finland, 0x01},      {QLocale::Swedish, QLocale::Sweden, 0x01},
    {QLocale::Swedish, QLocale::Finland, 0x02},
};

} // namespace

std::uint16_t LanguageIdFromLocale(const QLocale &locale)
{
    std::uint16_t primary = 0;
    for (const LanguageCode &code : PrimaryLanguages) {
        if (code.language == locale.language())
            primary = code.primary;
    }
    // An unlisted language gives plain 0, not a sub-language with an empty primary part.
    if (primary == 0)
        return 0;
    std::uint16_t sub = 0x01;
    for (const SubLanguage &s : SubLanguages) {
        if (s.language == locale.language() && s.territory == locale.territory())
            sub = s.sub;
    }
    // The shift binds tighter than the OR. For sv_FI, 0x02 shifted by 10 is 0x0800, and with 0x1D
    // that makes 0x081D.
    return std::uint16_t(primary | sub << 10);
}

bool IsFinnishLanguageId(std::uint16_t languageId)
{
    // The mask drops the sub-language: 0x040B becomes 0x0B, so Finnish matches whatever the
    // territory.
    return (languageId & 0x3FF) == LangFinnish;
}

std::uint16_t SystemDefaultLanguageId()
{
    return LanguageIdFromLocale(QLocale::system());
}

void UseToolkitTranslation(int language)
{
    static QTranslator *finnish = nullptr;
    if (language != LanguageEnglish) {
        if (!finnish) {
            // Created at the first switch to Finnish and owned by the application object, which
            // must exist by then.
            finnish = new QTranslator(QCoreApplication::instance());
            if (!finnish->load(QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("qtbase"),
                               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                return;
        }
        QCoreApplication::installTranslator(finnish);
    } else if (finnish) {
        // Removing the translator doesn't delete it; it is kept for the next switch to Finnish.
        QCoreApplication::removeTranslator(finnish);
    }
}
