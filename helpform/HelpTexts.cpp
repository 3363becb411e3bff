// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpTexts.h"

namespace {

// Written as UTF-16 so that the Finnish letters stay what they are whatever the source encoding.
constexpr char16_t English[] =
    u"Tavrin V1.0\r\n"
    u"Written by the Tavrin developers, December 2026.\r\n"
    u"Free software: you may copy, change and pass it on under the GNU GPL, version 3 or later.\r\n"
    u"Dedicated to everyone who still writes HTML by hand.\r\n"
    u"----------------------------------------------------------\r\n"
    u"This program enables you to choose a colour and copy its HTML code straight into your HTML "
    u"editor.\r\n"
    u"\r\n"
    u"Move the sliders, or type in the individual red, green and blue values.\r\n"
    u"\r\n"
    u"Press the 'Copy <FONT>' button to copy to the clipboard a string of the form "
    u"'<FONT COLOR=#123456> </FONT>'. This can then be pasted into your HTML editor.\r\n"
    u"\r\n"
    u"You can copy just the HTML code by right-clicking in the edit box and choosing 'Copy' from "
    u"the pop-up menu.\r\n"
    u"\r\n"
    u"Also, by choosing 'Paste' from this menu, you can paste in a HTML code from the clipboard to "
    u"see what colour it represents.\r\n";

constexpr char16_t Finnish[] =
    u"Tavrin V1.0\r\n"
    u"Tekij\u00e4t: Tavrinin kehitt\u00e4j\u00e4t, joulukuu 2026.\r\n"
    u"Vapaa ohjelma: saat kopioida, muuttaa ja jakaa sit\u00e4 GNU GPL -lisenssin version 3 tai "
    u"uudemman ehdoin.\r\n"
    u"Omistettu kaikille, jotka kirjoittavat yh\u00e4 HTML-koodinsa k\u00e4sin.\r\n"
    u"----------------------------------------------------------\r\n"
    u"T\u00e4m\u00e4n ohjelman avulla voit valita v\u00e4rin ja kopioida sit\u00e4 vastaavan "
    u"HTML-koodin suoraan HTML-editoriisi.\r\n"
    u"\r\n"
    u"Valitse v\u00e4ri s\u00e4\u00e4timien avulla tai kirjoittamalla punaisen, vihre\u00e4n ja "
    u"sinisen arvot k\u00e4sin.\r\n"
    u"\r\n"
    u"Paina 'Kopioi <FONT>' -painiketta kopioidaksesi leikep\u00f6yd\u00e4lle merkkijonon, joka on "
    u"muotoa '<FONT COLOR=#123456> </FONT>'. Voit liitt\u00e4\u00e4 sen suoraan HTML-koodiisi.\r\n"
    u"\r\n"
    u"Voit kopioida pelk\u00e4n v\u00e4rikoodin napsauttamalla hiiren oikealla painikkeella "
    u"tekstilaatikkoa ja valitsemalla valikosta 'Kopioi'.\r\n"
    u"\r\n"
    u"Valitsemalla valikosta 'Liit\u00e4' voit siirt\u00e4\u00e4 tekstilaatikkoon HTML-v\u00e4rikoodin "
    u"leikep\u00f6yd\u00e4lt\u00e4 n\u00e4hd\u00e4ksesi mit\u00e4 v\u00e4ri\u00e4 se vastaa.";

} // namespace

QString EnglishHelpText()
{
    // No length is passed, so fromUtf16 reads up to the terminating zero; the text can't contain a
    // zero character. The returned string holds its own copy.
    return QString::fromUtf16(English);
}

// The CR LF pairs are still in the result; the help window turns them into LF before it compares
// or shows the text.
QString FinnishHelpText()
{
    return QString::fromUtf16(Finnish);
}

QString HelpTextFor(int language)
{
    // Tests for 0 just as CaptionText and AccessibleName do, so that a value such as 2 gives
    // Finnish in the help text and the captions alike.
    return language == 0 ? EnglishHelpText() : FinnishHelpText();
}
