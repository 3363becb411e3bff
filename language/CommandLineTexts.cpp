// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineTexts.h"

namespace {

using T = CommandLineText;

// One row for each command-line text, in English and then Finnish. CommandLineString finds a row
// by its position alone and doesn't look at the row's first field, so each row must stand at the
// index equal to its enumerator's value; a row moved or inserted out of step would give wrong
// texts without any error. Too many rows fail to compile, but too few compile and leave blank rows
// at the end. Both languages of a row need the same %1 marks.
constexpr std::array<CommandLineCaption, CommandLineTextCount> Table = {{
    {T::Usage, u"Usage: %1 [options]", u"Käyttö: %1 [valitsimet]"},
    {T::Description, u"Always-on-top colour picker for hand-written HTML.",
     u"Aina päällimmäisenä pysyvä värinvalitsin käsin kirjoitettavaa HTML:ää varten."},
    {T::Options, u"Options:", u"Valitsimet:"},
    {T::HelpOption, u"Displays help on commandline options.", u"Näyttää ohjeen komentorivin valitsimista."},
    {T::VersionOption, u"Displays version information.", u"Näyttää versiotiedot."},
    {T::ColourOption,
     u"Starts on this colour: an HTML code of # and six hexadecimal digits, such as #336699.",
     u"Aloittaa tällä värillä: HTML-koodi, jossa on # ja kuusi heksadesimaalinumeroa, esimerkiksi #336699."},
    {T::ColourValue, u"code", u"koodi"},
    {T::PrintOption, u"When the window is closed, prints the colour's HTML code on standard output.",
     u"Kun ikkuna suljetaan, tulostaa värin HTML-koodin vakiotulosteeseen."},
    {T::PickOption,
     u"Starts by picking a colour from the screen. With --print, prints the picked colour's code and "
     u"ends, or ends with status 1 when no colour was picked.",
     u"Aloittaa poimimalla värin näytöltä. Valitsimen --print kanssa tulostaa poimitun värin koodin ja "
     u"päättyy, tai päättyy tilalla 1, jos väriä ei poimittu."},
    {T::SampleOption,
     u"Takes the colour of a square of this many pixels a side around the pointer, the mean of its "
     u"pixels: 1, 3, 5, 7 or 9 (1 when not given). During a pick, + and - or the wheel change it.",
     u"Ottaa värin osoittimen ympäriltä neliöstä, jonka sivu on näin monta kuvapistettä, sen "
     u"kuvapisteiden keskiarvona: 1, 3, 5, 7 tai 9 (1, jos ei annettu). Poiminnan aikana + ja - tai "
     u"rulla muuttavat sitä."},
    {T::SampleValue, u"size", u"koko"},
    {T::ToolkitOptions,
     u"Qt's own options, such as -platform, -display and -style, work as in every Qt program.",
     u"Qt:n omat valitsimet, kuten -platform, -display ja -style, toimivat kuten kaikissa Qt-ohjelmissa."},
    {T::UnknownOption, u"Unknown option '%1'.", u"Tuntematon valitsin '%1'."},
    {T::MissingValue, u"Missing value after '%1'.", u"Valitsimen '%1' arvo puuttuu."},
    {T::UnexpectedValue, u"Unexpected value after '%1'.", u"Valitsin '%1' ei ota arvoa."},
    {T::UnexpectedArgument, u"Unexpected argument '%1'.", u"Ylimääräinen argumentti '%1'."},
    {T::InvalidColour, u"'%1' is not a colour code: give # and six hexadecimal digits, such as #336699.",
     u"'%1' ei ole värikoodi: anna # ja kuusi heksadesimaalinumeroa, esimerkiksi #336699."},
    {T::InvalidSample, u"'%1' is not a size for --sample: give 1, 3, 5, 7 or 9.",
     u"'%1' ei ole valitsimen --sample koko: anna 1, 3, 5, 7 tai 9."},
    {T::SeeHelp, u"Try '%1 --help' for more information.", u"Lisätietoja: '%1 --help'."},
}};

} // namespace

// Gives the whole table for reading, in row order and with both languages side by side.
const std::array<CommandLineCaption, CommandLineTextCount> &CommandLineTable()
{
    // The table has static storage, so the reference stays valid until the program ends.
    return Table;
}

// The text comes back with any %1 still in it, for the caller to fill in: UnknownOption with
// language 1 gives "Tuntematon valitsin '%1'."
QString CommandLineString(CommandLineText text, int language)
{
    // The index is not range-checked, so the value must be below CommandLineTextCount.
    const CommandLineCaption &row = Table[static_cast<std::size_t>(text)];
    // Any language but 0 gives Finnish, also -1 or 2. With no length passed, fromUtf16 copies up
    // to the literal's terminating zero.
    return QString::fromUtf16(language == 0 ? row.english : row.finnish);
}
