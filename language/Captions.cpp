// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captions.h"

namespace {

using T = CaptionTarget;

// The language switch walks these rows and finds each control by its target, so the order here
// doesn't affect the menu, where Cyan comes before Magenta. An ampersand marks the access key, and
// within the menu each language uses a letter once: Black takes L because Blue has B. Too few rows
// would still compile and leave a zeroed row at the end, which means LabelR with null texts.
constexpr std::array<Caption, CaptionCount> Table = {{
    {T::LabelR, u"&Red:", u"&Punainen:"},
    {T::LabelG, u"&Green:", u"&Vihre\u00e4:"},
    {T::LabelB, u"&Blue:", u"&Sininen:"},
    {T::LabelHTML, u"&HTML code:", u"&HTML-koodi:"},
    {T::CopyButton, u"&Copy <FONT>", u"&Kopioi <FONT>"},
    {T::CloseButton, u"Close", u"Sulje"},
    {T::Black1, u"B&lack", u"&Musta"},
    {T::Red1, u"&Red", u"&Punainen"},
    {T::Green1, u"&Green", u"Vi&hre\u00e4"},
    {T::Blue1, u"&Blue", u"S&ininen"},
    {T::Magenta1, u"&Magenta", u"P&urppura"},
    {T::Cyan1, u"&Cyan", u"S&yaani"},
    {T::Yellow1, u"&Yellow", u"&Keltainen"},
    {T::White1, u"&White", u"&Valkoinen"},
    {T::English1, u"&English", u"&Englanniksi"},
    {T::Finnish1, u"&Finnish", u"&Suomeksi"},
    {T::Help1, u"&Help", u"&Ohje"},
}};

using A = AccessibleTarget;

// Both windows walk this whole table and skip the rows whose control belongs to the other. The
// main window joins Panel2's name with the code of the colour shown and names Shape by that code
// alone, so of Shape's row it uses only the descriptions.
constexpr std::array<AccessibleText, AccessibleCount> Accessible = {{
    {A::TrackBarR, u"Red", u"Punainen", u"Red component, 0 to 255", u"Punaisen osuus, 0–255"},
    {A::TrackBarG, u"Green", u"Vihreä", u"Green component, 0 to 255", u"Vihreän osuus, 0–255"},
    {A::TrackBarB, u"Blue", u"Sininen", u"Blue component, 0 to 255", u"Sinisen osuus, 0–255"},
    {A::EditR, u"Red", u"Punainen", u"Red component as a number, 0 to 255", u"Punaisen osuus lukuna, 0–255"},
    {A::EditG, u"Green", u"Vihreä", u"Green component as a number, 0 to 255", u"Vihreän osuus lukuna, 0–255"},
    {A::EditB, u"Blue", u"Sininen", u"Blue component as a number, 0 to 255", u"Sinisen osuus lukuna, 0–255"},
    {A::EditHTML, u"HTML code", u"HTML-koodi", u"The colour as # and six hexadecimal digits",
     u"Väri muodossa # ja kuusi heksadesimaalinumeroa"},
    {A::ToolbarButton971, u"Menu", u"Valikko", u"Preset colours, language and help",
     u"Valmiit värit, kieli ja ohje"},
    {A::Panel2, u"Colour swatch", u"Värinäyte", u"The colour now chosen", u"Nyt valittu väri"},
    {A::Shape, u"", u"", u"Colour swatch", u"Värinäyte"},
    {A::HelpMemo, u"Help text", u"Ohjeteksti", u"How to use Tavrin", u"Tavrinin käyttöohje"},
    {A::HelpImage, u"Tavrin", u"Tavrin", u"The program's icon", u"Ohjelman kuvake"},
}};

} // namespace

// The table has static storage: the reference and the text pointers in its rows stay valid for the
// whole run.
const std::array<AccessibleText, AccessibleCount> &AccessibleTable()
{
    return Accessible;
}

// Takes the row itself rather than a target, so nothing is searched for; callers get the row by
// walking AccessibleTable.
QString AccessibleName(const AccessibleText &text, int language)
{
    return QString::fromUtf16(language == 0 ? text.englishName : text.finnishName);
}

QString AccessibleDescription(const AccessibleText &text, int language)
{
    return QString::fromUtf16(language == 0 ? text.englishDescription : text.finnishDescription);
}

const std::array<Caption, CaptionCount> &CaptionTable()
{
    return Table;
}

// The ampersand stays in the result, for the label, button or menu item to turn into its access
// key.
QString CaptionText(const Caption &caption, int language)
{
    return QString::fromUtf16(language == 0 ? caption.english : caption.finnish);
}
