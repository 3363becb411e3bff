// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <Captions.h>
#include <Language.h>

#include <QKeySequence>
#include <QSet>
#include <QTest>

namespace {

// The accelerator letters of the rows first to last, as the toolkit reads them from the captions.
QString acceleratorsOf(int first, int last, int language)
{
    // Both ends of the range are included. A caption without a mnemonic adds nothing, so the
    // result can be shorter than the number of rows.
    QString letters;
    for (int row = first; row <= last; ++row) {
        // For "B&lack" the toolkit gives Alt+L. key() drops the Alt and leaves the key code, which
        // for a Latin letter is the code of its capital, so the letters come out in upper case
        // however the caption writes them.
        const QKeySequence mnemonic = QKeySequence::mnemonic(CaptionText(CaptionTable()[row], language));
        if (!mnemonic.isEmpty())
            letters.append(QChar(mnemonic[0].key()));
    }
    return letters;
}

} // namespace

class tst_Language : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionTable_data();
    void captionTable();
    void onlyNonAsciiCharacterIsADiaeresis();
    void accelerators_data();
    void accelerators();
    void closeButtonHasNoAccelerator();
    void isFinnishLanguageId_data();
    void isFinnishLanguageId();
    void languageIdFromLocale_data();
    void languageIdFromLocale();
    void startupRule_data();
    void startupRule();
};

void tst_Language::captionTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<CaptionTarget>("target");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("finnish");

    using T = CaptionTarget;
    // The row numbers are written out instead of counted, so that they pin the order of the table:
    // a caption that moves fails on its target even if its texts are right. The tests below rely
    // on this order when they pick row 5 or the menu's rows 6 to 16.
    QTest::newRow("LabelR") << 0 << T::LabelR << u"&Red:"_qs << u"&Punainen:"_qs;
    QTest::newRow("LabelG") << 1 << T::LabelG << u"&Green:"_qs << u"&Vihre\u00E4:"_qs;
    QTest::newRow("LabelB") << 2 << T::LabelB << u"&Blue:"_qs << u"&Sininen:"_qs;
    QTest::newRow("LabelHTML") << 3 << T::LabelHTML << u"&HTML code:"_qs << u"&HTML-koodi:"_qs;
    QTest::newRow("CopyButton") << 4 << T::CopyButton << u"&Copy <FONT>"_qs << u"&Kopioi <FONT>"_qs;
    QTest::newRow("CloseButton") << 5 << T::CloseButton << u"Close"_qs << u"Sulje"_qs;
    QTest::newRow("Black1") << 6 << T::Black1 << u"B&lack"_qs << u"&Musta"_qs;
    QTest::newRow("Red1") << 7 << T::Red1 << u"&Red"_qs << u"&Punainen"_qs;
    QTest::newRow("Green1") << 8 << T::Green1 << u"&Green"_qs << u"Vi&hre\u00E4"_qs;
    QTest::newRow("Blue1") << 9 << T::Blue1 << u"&Blue"_qs << u"S&ininen"_qs;
    QTest::newRow("Magenta1") << 10 << T::Magenta1 << u"&Magenta"_qs << u"P&urppura"_qs;
    QTest::newRow("Cyan1") << 11 << T::Cyan1 << u"&Cyan"_qs << u"S&yaani"_qs;
    QTest::newRow("Yellow1") << 12 << T::Yellow1 << u"&Yellow"_qs << u"&Keltainen"_qs;
    QTest::newRow("White1") << 13 << T::White1 << u"&White"_qs << u"&Valkoinen"_qs;
    QTest::newRow("English1") << 14 << T::English1 << u"&English"_qs << u"&Englanniksi"_qs;
    QTest::newRow("Finnish1") << 15 << T::Finnish1 << u"&Finnish"_qs << u"&Suomeksi"_qs;
    QTest::newRow("Help1") << 16 << T::Help1 << u"&Help"_qs << u"&Ohje"_qs;
}

void tst_Language::captionTable()
{
    QFETCH(int, row);
    QFETCH(CaptionTarget, target);
    QFETCH(QString, english);
    QFETCH(QString, finnish);

    // The size is checked first, so that a table cut short fails here and is not indexed past its
    // end. CaptionCount is a separate value that has to agree with it.
    QCOMPARE(int(CaptionTable().size()), 17);
    QCOMPARE(CaptionCount, 17);
    const Caption &caption = CaptionTable()[row];
    QCOMPARE(caption.target, target);
    QCOMPARE(CaptionText(caption, LanguageEnglish), english);
    QCOMPARE(CaptionText(caption, LanguageFinnish), finnish);
    // Any value other than 0 means Finnish.
    QCOMPARE(CaptionText(caption, 7), finnish);
}

void tst_Language::onlyNonAsciiCharacterIsADiaeresis()
{
    // U+00E4 as one precomposed character, and only in the two Finnish greens.
    int diaereses = 0;
    // Every caption is read in both languages, 34 texts in all. The two expected letters come from
    // rows 1 and 8; a capital with diaeresis would fail as well, since only the small letter is
    // let through.
    for (const Caption &caption : CaptionTable()) {
        for (int language : {LanguageEnglish, LanguageFinnish}) {
            const QString text = CaptionText(caption, language);
            for (QChar c : text) {
                QVERIFY2(c.unicode() < 0x80 || c == u'\u00E4', qPrintable(text));
                if (c == u'\u00E4')
                    ++diaereses;
            }
        }
    }
    QCOMPARE(diaereses, 2);
}

void tst_Language::accelerators_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("letters");

    // Each row covers captions whose letters must differ from one another. The labels with the
    // copy button form one group and the menu another, so R may serve both "&Red:" and "&Red". Row
    // 5, the close button, is in neither group.
    QTest::newRow("English labels and buttons") << 0 << 4 << LanguageEnglish << u"RGBHC"_qs;
    QTest::newRow("Finnish labels and buttons") << 0 << 4 << LanguageFinnish << u"PVSHK"_qs;
    QTest::newRow("English menu") << 6 << 16 << LanguageEnglish << u"LRGBMCYWEFH"_qs;
    QTest::newRow("Finnish menu") << 6 << 16 << LanguageFinnish << u"MPHIUYKVESO"_qs;
}

void tst_Language::accelerators()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, language);
    QFETCH(QString, letters);

    const QString found = acceleratorsOf(first, last, language);
    QCOMPARE(found, letters);
    // A set keeps one copy of each letter, so it is smaller than the string as soon as two
    // captions share an accelerator.
    QCOMPARE(QSet<QChar>(found.cbegin(), found.cend()).size(), found.size());
}

void tst_Language::closeButtonHasNoAccelerator()
{
    const Caption &close = CaptionTable()[5];
    QCOMPARE(close.target, CaptionTarget::CloseButton);
    for (int language : {LanguageEnglish, LanguageFinnish}) {
        // An empty mnemonic alone would not rule out "&&", which stands for a plain ampersand and
        // yields no shortcut. The next check therefore excludes the character altogether.
        QVERIFY(QKeySequence::mnemonic(CaptionText(close, language)).isEmpty());
        QVERIFY(!CaptionText(close, language).contains(u'&'));
    }
}

void tst_Language::isFinnishLanguageId_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<bool>("finnish");

    // The primary language is the low 10 bits of an identifier and the sub-language the 6 bits
    // above them. 0x040B, 0x080B and 0xFC0B differ only in the upper part, and all leave 0x00B,
    // which is Finnish.
    QTest::newRow("0x040B fi-FI") << 0x040B << true;
    QTest::newRow("0x080B") << 0x080B << true;
    QTest::newRow("0x0C0B") << 0x0C0B << true;
    QTest::newRow("0x000B neutral Finnish") << 0x000B << true;
    QTest::newRow("0xFC0B highest sub-language") << 0xFC0B << true;
    QTest::newRow("0x081D sv-FI") << 0x081D << false;
    QTest::newRow("0x041D sv-SE") << 0x041D << false;
    QTest::newRow("0x0409 en-US") << 0x0409 << false;
    QTest::newRow("0x0000") << 0x0000 << false;
    QTest::newRow("0x040A") << 0x040A << false;
    QTest::newRow("0x040C") << 0x040C << false;
    QTest::newRow("0x0B00 Finnish value as sub-language") << 0x0B00 << false;
    // These two rows fix the width of the mask. 0x010B and 0x020B both end in the byte 0x0B, so a
    // test of the low 8 bits would accept them, but their low 10 bits are 0x10B and 0x20B.
    QTest::newRow("0x010B bit 8 belongs to the primary language") << 0x010B << false;
    QTest::newRow("0x020B bit 9 belongs to the primary language") << 0x020B << false;
    QTest::newRow("0xFFFF") << 0xFFFF << false;
}

void tst_Language::isFinnishLanguageId()
{
    QFETCH(int, languageId);
    QFETCH(bool, finnish);

    // The column is an int so that the rows can use plain literals; the largest, 0xFFFF, still
    // fits the 16 bits it is narrowed to.
    QCOMPARE(IsFinnishLanguageId(std::uint16_t(languageId)), finnish);
}

void tst_Language::languageIdFromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("languageId");

    QTest::newRow("fi_FI") << u"fi_FI"_qs << 0x040B;
    // A locale named by its language alone gets the same identifier as fi_FI, because QLocale
    // fills in the territory.
    QTest::newRow("fi") << u"fi"_qs << 0x040B;
    // Both Swedish rows share the primary language 0x1D and differ in the sub-language: 0x081D has
    // 2 in its upper 6 bits, 0x041D has 1.
    QTest::newRow("sv_FI") << u"sv_FI"_qs << 0x081D;
    QTest::newRow("sv_SE") << u"sv_SE"_qs << 0x041D;
    QTest::newRow("en_US") << u"en_US"_qs << 0x0409;
    QTest::newRow("en_GB") << u"en_GB"_qs << 0x0809;
    // 0 is the answer for a locale without an identifier. isFinnishLanguageId_data() has 0x0000 as
    // not Finnish, so such a locale never selects Finnish.
    QTest::newRow("ja_JP has no mapping") << u"ja_JP"_qs << 0;
    QTest::newRow("C has no mapping") << u"C"_qs << 0;
}

void tst_Language::languageIdFromLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, languageId);

    QCOMPARE(int(LanguageIdFromLocale(QLocale(locale))), languageId);
}

void tst_Language::startupRule_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("finnish");

    QTest::newRow("fi_FI") << u"fi_FI"_qs << true;
    QTest::newRow("fi") << u"fi"_qs << true;
    QTest::newRow("fi_FI.UTF-8") << u"fi_FI.UTF-8"_qs << true;
    // The language decides and the territory does not: Finnish in Sweden counts as Finnish, while
    // Swedish, English and the Sami languages in Finland do not.
    QTest::newRow("fi_SE") << u"fi_SE"_qs << true;
    QTest::newRow("sv_FI") << u"sv_FI"_qs << false;
    QTest::newRow("en_FI") << u"en_FI"_qs << false;
    QTest::newRow("se_FI") << u"se_FI"_qs << false;
    QTest::newRow("smn_FI") << u"smn_FI"_qs << false;
    QTest::newRow("et_EE") << u"et_EE"_qs << false;
    QTest::newRow("en_US") << u"en_US"_qs << false;
    QTest::newRow("C") << u"C"_qs << false;
}

void tst_Language::startupRule()
{
    QFETCH(QString, locale);
    QFETCH(bool, finnish);

    // The two functions are checked here as a chain. For sv_FI the first gives 0x081D, whose low
    // 10 bits are 0x01D, so the second says no; for C the first gives 0, with the same outcome.
    QCOMPARE(IsFinnishLanguageId(LanguageIdFromLocale(QLocale(locale))), finnish);
}

// No GUI application object is created. QKeySequence is used here only to read a letter out of a
// string, which needs no window or display.
QTEST_GUILESS_MAIN(tst_Language)
#include "tst_language.moc"
