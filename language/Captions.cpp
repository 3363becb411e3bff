// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captions.h"

namespace {

using T = CaptionTarget;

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

} // namespace

const std::array<Caption, CaptionCount> &CaptionTable()
{
    return Table;
}

QString CaptionText(const Caption &caption, int language)
{
    return QString::fromUtf16(language == 0 ? caption.english : caption.finnish);
}

QChar AcceleratorOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}
