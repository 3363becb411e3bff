// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <HelpTexts.h>

#include <QTest>

namespace {

// A break is two characters long, which is the number that linesOf() takes off the end.
const QString CrLf = u"\r\n"_qs;

// The expected wording is written out here separately from the program's text, so a change to the
// help text must be made in both places. Neighbouring literals join into one string: each entry is
// one paragraph without any line break inside.
const QStringList EnglishParagraphs = {
    u"This program enables you to choose a colour and copy its HTML code straight into your HTML editor."_qs,
    u"Move the sliders, or type in the individual red, green and blue values."_qs,
    u"Press the 'Copy <FONT>' button to copy to the clipboard a string of the form "
    u"'<FONT COLOR=#123456> </FONT>'. This can then be pasted into your HTML editor."_qs,
    u"You can copy just the HTML code by right-clicking in the edit box and choosing 'Copy' from the "
    u"pop-up menu."_qs,
    u"Also, by choosing 'Paste' from this menu, you can paste in a HTML code from the clipboard to see "
    u"what colour it represents."_qs,
};

// The order matches the English list, since paragraphs_data() uses one index for both. The letters
// outside ASCII are written as precomposed code points, because QString compares code units and a
// letter followed by a combining mark would not be equal.
const QStringList FinnishParagraphs = {
    u"T\u00E4m\u00E4n ohjelman avulla voit valita v\u00E4rin ja kopioida sit\u00E4 vastaavan HTML-koodin "
    u"suoraan HTML-editoriisi."_qs,
    u"Valitse v\u00E4ri s\u00E4\u00E4timien avulla tai kirjoittamalla punaisen, vihre\u00E4n ja sinisen "
    u"arvot k\u00E4sin."_qs,
    u"Paina 'Kopioi <FONT>' -painiketta kopioidaksesi leikep\u00F6yd\u00E4lle merkkijonon, joka on muotoa "
    u"'<FONT COLOR=#123456> </FONT>'. Voit liitt\u00E4\u00E4 sen suoraan HTML-koodiisi."_qs,
    u"Voit kopioida pelk\u00E4n v\u00E4rikoodin napsauttamalla hiiren oikealla painikkeella tekstilaatikkoa "
    u"ja valitsemalla valikosta 'Kopioi'."_qs,
    u"Valitsemalla valikosta 'Liit\u00E4' voit siirt\u00E4\u00E4 tekstilaatikkoon HTML-v\u00E4rikoodin "
    u"leikep\u00F6yd\u00E4lt\u00E4 n\u00E4hd\u00E4ksesi mit\u00E4 v\u00E4ri\u00E4 se vastaa."_qs,
};

// The fourteen lines of a text; a final CR LF ends the last line and starts no new one.
QStringList linesOf(QString text)
{
    // Split as it stands, the English text with its 14 breaks would give 15 parts, the last one
    // empty; without the final break it gives 14, as the Finnish does with 13. Just one break is
    // taken off, so a second one at the end would still show as an empty line. The text is passed
    // by value, so the caller's string stays whole.
    if (text.endsWith(CrLf))
        text.chop(2);
    return text.split(CrLf);
}

} // namespace

class tst_HelpTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineBreaks_data();
    void lineBreaks();
    void characters_data();
    void characters();
    void layout_data();
    void layout();
    void paragraphs_data();
    void paragraphs();
    void sameHeadingInBoth();
    void helpTextFor_data();
    void helpTextFor();
};

void tst_HelpTexts::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineBreaks");
    QTest::addColumn<bool>("endsWithLineBreak");

    // The final break is the one difference in shape between the texts: both have 14 lines, but
    // only the English ends its last line with CR LF.
    QTest::newRow("English") << EnglishHelpText() << 14 << true;
    QTest::newRow("Finnish") << FinnishHelpText() << 13 << false;
}

void tst_HelpTexts::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(int, lineBreaks);
    QFETCH(bool, endsWithLineBreak);

    QCOMPARE(text.count(CrLf), lineBreaks);
    QCOMPARE(text.endsWith(CrLf), endsWithLineBreak);
    // A text without a final break must end in a full stop, which would expose a last sentence cut
    // short.
    if (!endsWithLineBreak)
        QVERIFY(text.endsWith(u'.'));

    // CR LF is the only line break, and no other control character is there: no lone CR or LF, no tab.
    const QString joined = QString(text).remove(CrLf);
    // With the pairs removed, any CR or LF still present was not part of one. In "\r\r\n\n" the
    // middle pair goes and the outer two characters remain to be caught, although they now stand
    // side by side.
    for (QChar c : joined)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F,
                 qPrintable(u"control character U+%1"_qs.arg(c.unicode(), 4, 16, QChar(u'0'))));
}

void tst_HelpTexts::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nonAscii");

    QTest::newRow("English") << EnglishHelpText() << QString();
    // The second column is both the set of characters allowed beyond ASCII and the set that must
    // occur, so it has to be exact.
    QTest::newRow("Finnish") << FinnishHelpText() << u"\u00E4\u00F6"_qs;
}

void tst_HelpTexts::characters()
{
    QFETCH(QString, text);
    QFETCH(QString, nonAscii);

    // Plain ASCII apart from the precomposed a and o with diaeresis: no typographic quotes or
    // dashes, no decomposed letters.
    for (QChar c : text) {
        const bool ascii = c.unicode() < 0x80;
        QVERIFY2(ascii || nonAscii.contains(c),
                 qPrintable(u"unexpected U+%1"_qs.arg(c.unicode(), 4, 16, QChar(u'0'))));
    }
    // The loop above rejects characters outside the list; this one rejects a list that names a
    // letter the text does not use.
    for (QChar c : nonAscii)
        QVERIFY(text.contains(c));
}

void tst_HelpTexts::layout_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("English") << EnglishHelpText();
    QTest::newRow("Finnish") << FinnishHelpText();
}

void tst_HelpTexts::layout()
{
    QFETCH(QString, text);

    const QStringList lines = linesOf(text);
    // The count is checked before any indexing, because QCOMPARE leaves the function on failure
    // and a shorter list would be read past its end.
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines[0], u"Tavrin V1.0"_qs);
    QVERIFY(lines[1].contains(u"Tavrin"));
    for (int line : {2, 3, 4})
        QVERIFY2(!lines[line - 1].trimmed().isEmpty(), qPrintable(u"line %1"_qs.arg(line)));
    QCOMPARE(lines[4], QString(58, u'-'));
    // These empty lines stand between the five paragraphs, which fill the even lines from 6 to 14.
    for (int line : {7, 9, 11, 13})
        QVERIFY2(lines[line - 1].isEmpty(), qPrintable(u"line %1"_qs.arg(line)));
}

void tst_HelpTexts::paragraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("expected");

    // Paragraphs are numbered from 1 in the row names and the data, but from 0 in the lists of
    // expected texts.
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("English %d", i + 1) << EnglishHelpText() << i + 1 << EnglishParagraphs[i];
        QTest::addRow("Finnish %d", i + 1) << FinnishHelpText() << i + 1 << FinnishParagraphs[i];
    }
}

void tst_HelpTexts::paragraphs()
{
    QFETCH(QString, text);
    QFETCH(int, paragraph);
    QFETCH(QString, expected);

    // Paragraph n is line 2n + 4: lines 6, 8, 10, 12 and 14.
    const QStringList lines = linesOf(text);
    QCOMPARE(lines.size(), 14);
    // The index is one less than the line number: paragraph 1 is lines[5] and paragraph 5 is
    // lines[13], the last.
    QCOMPARE(lines[2 * paragraph + 3], expected);
}

void tst_HelpTexts::sameHeadingInBoth()
{
    const QStringList english = linesOf(EnglishHelpText());
    const QStringList finnish = linesOf(FinnishHelpText());
    // value() gives an empty string for an index past the end, so a text that is too short cannot
    // crash this test; layout() is where its length is checked.
    QCOMPARE(english.value(0), finnish.value(0));
    QCOMPARE(english.value(4), finnish.value(4));
    // The credit, terms and dedication are written in each text's own language.
    for (int i : {1, 2, 3})
        QVERIFY(english.value(i) != finnish.value(i));
}

void tst_HelpTexts::helpTextFor_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");

    QTest::newRow("0 is English") << 0 << EnglishHelpText();
    QTest::newRow("1 is Finnish") << 1 << FinnishHelpText();
    // Only 0 selects English. 7 and -1 stand for values that are neither of the two languages, one
    // on each side of them.
    QTest::newRow("7 is Finnish") << 7 << FinnishHelpText();
    QTest::newRow("-1 is Finnish") << -1 << FinnishHelpText();
}

void tst_HelpTexts::helpTextFor()
{
    QFETCH(int, language);
    QFETCH(QString, text);

    // Were the two texts equal, the comparison below would pass whichever one was returned.
    QVERIFY(EnglishHelpText() != FinnishHelpText());
    QCOMPARE(HelpTextFor(language), text);
}

QTEST_GUILESS_MAIN(tst_HelpTexts)
#include "tst_helptexts.moc"
