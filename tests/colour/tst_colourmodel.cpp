// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <ColourModel.h>

#include <QLocale>
#include <QTest>

#include <limits>

// Checks the conversions that carry a colour between its packed number, its three components,
// their decimal text and its HTML code. Qt Test calls each function ending in _data first and then
// runs its partner once for each row; the functions without a partner run once. Fixed values pin
// down each conversion alone, and the round trips then chain them, so that two errors that cancel
// out in a chain still show in the rows. The default QLocale is state shared by the whole process:
// the tests that change it put it back at their end.
class tst_ColourModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packColour_data();
    void packColour();
    void unpack_data();
    void unpack();
    void componentFromText_data();
    void componentFromText();
    void componentFromTextHugeNegative();
    void componentToText_data();
    void componentToText();
    void componentToTextIgnoresLocale();
    void componentTextRoundTrip();
    void formatHTMLCode_data();
    void formatHTMLCode();
    void hexPairToInt_data();
    void hexPairToInt();
    void parseHTMLCode_data();
    void parseHTMLCode();
    void validCodeFormatsAsUpperCase_data();
    void validCodeFormatsAsUpperCase();
    void everyColourSurvivesItsCode();
    void formatFontSnippet_data();
    void formatFontSnippet();
};

void tst_ColourModel::packColour_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<quint32>("value");

    QTest::newRow("black") << 0 << 0 << 0 << quint32(0);
    // Red is the lowest byte, green the next and blue the third: 128 + 128 * 256 + 128 * 65536 =
    // 8421504.
    QTest::newRow("grey") << 128 << 128 << 128 << quint32(8421504);
    QTest::newRow("red") << 255 << 0 << 0 << quint32(255);
    QTest::newRow("green") << 0 << 255 << 0 << quint32(65280);
    QTest::newRow("blue") << 0 << 0 << 255 << quint32(16711680);
    QTest::newRow("white") << 255 << 255 << 255 << quint32(0xFFFFFF);
    // Three different components show the byte order, which is the reverse of the HTML code's:
    // this colour is written #123456.
    QTest::newRow("distinct components") << 0x12 << 0x34 << 0x56 << quint32(0x563412);

    // A component outside 0..255 takes the nearest end, as the slider does.
    QTest::newRow("red 256") << 256 << 0 << 0 << quint32(0x0000FF);
    // Clamping differs from keeping the low byte: 300 is 0x12C, whose low byte would give 44
    // instead of 255.
    QTest::newRow("red 300") << 300 << 0 << 0 << quint32(0x0000FF);
    // The sevens guard the neighbours: -1 has all its bits set, and unclamped it would overwrite
    // green and blue too.
    QTest::newRow("red -1") << -1 << 7 << 7 << quint32(0x070700);
    QTest::newRow("red -5") << -5 << 7 << 7 << quint32(0x070700);
    // Shifted without clamping, 256 << 8 is 0x010000, which lies in the blue byte.
    QTest::newRow("green 256") << 1 << 256 << 1 << quint32(0x01FF01);
    QTest::newRow("green 300") << 1 << 300 << 1 << quint32(0x01FF01);
    QTest::newRow("green -1") << 1 << -1 << 1 << quint32(0x010001);
    QTest::newRow("green -5") << 1 << -5 << 1 << quint32(0x010001);
    // Blue has no neighbour above it, but 256 << 16 would set a bit in the top byte, which a
    // packed colour leaves zero.
    QTest::newRow("blue 256") << 2 << 2 << 256 << quint32(0xFF0202);
    QTest::newRow("blue 300") << 2 << 2 << 300 << quint32(0xFF0202);
    QTest::newRow("blue -1") << 2 << 2 << -1 << quint32(0x000202);
    QTest::newRow("blue -5") << 2 << 2 << -5 << quint32(0x000202);
    // Six characters hold at most 999999, and at least -99999 because the minus sign takes a
    // place.
    QTest::newRow("largest box number") << 999999 << 999999 << 999999 << quint32(0xFFFFFF);
    QTest::newRow("smallest box number") << -99999 << -99999 << -99999 << quint32(0);
    // The clamp has to compare before it calculates, since arithmetic on these values could
    // overflow. Red ends at 0xFF, green at 0 and blue stays 0x80.
    QTest::newRow("int limits") << std::numeric_limits<int>::max() << std::numeric_limits<int>::min() << 128
                                << quint32(0x8000FF);
}

void tst_ColourModel::packColour()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(quint32, value);

    QCOMPARE(PackColour(red, green, blue), ColourValue(value));
}

void tst_ColourModel::unpack_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("black") << quint32(0) << 0 << 0 << 0;
    QTest::newRow("grey") << quint32(0x808080) << 128 << 128 << 128;
    QTest::newRow("red") << quint32(0x0000FF) << 255 << 0 << 0;
    QTest::newRow("green") << quint32(0x00FF00) << 0 << 255 << 0;
    QTest::newRow("blue") << quint32(0xFF0000) << 0 << 0 << 255;
    QTest::newRow("distinct components") << quint32(0x563412) << 0x12 << 0x34 << 0x56;
    // Blue needs a mask after its shift: 0xAB563412 >> 16 is 0xAB56, and only the low byte 0x56 is
    // blue.
    QTest::newRow("top byte ignored") << quint32(0xAB563412) << 0x12 << 0x34 << 0x56;
}

void tst_ColourModel::unpack()
{
    QFETCH(quint32, value);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    // All three readers get the same number, so a wrong shift in one shows against the other two.
    QCOMPARE(RedOf(value), red);
    QCOMPARE(GreenOf(value), green);
    QCOMPARE(BlueOf(value), blue);
}

// The rows describe one reading rule: skip leading white space, take at most one sign, then take
// digits up to the first character that is not one. Without digits the result is 0, and no error
// is reported.
void tst_ColourModel::componentFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("128") << u"128"_qs << 128;
    // A leading zero does not mean octal, which would stop at the 8 and give 10.
    QTest::newRow("leading zero") << u"0128"_qs << 128;
    QTest::newRow("two spaces, then 42") << u"  42"_qs << 42;
    QTest::newRow("plus sign") << u"+7"_qs << 7;
    QTest::newRow("minus sign") << u"-5"_qs << -5;
    QTest::newRow("trailing letters") << u"12abc"_qs << 12;
    QTest::newRow("exponent is not read") << u"1e3"_qs << 1;
    QTest::newRow("letters only") << u"abc"_qs << 0;
    // A digit must follow the sign at once; white space is skipped only before it.
    QTest::newRow("space after the sign") << u"- 5"_qs << 0;
    QTest::newRow("two plus signs") << u"++5"_qs << 0;
    QTest::newRow("plus then minus") << u"+-5"_qs << 0;
    // A caller cannot tell empty or unreadable text from a written 0.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("sign only") << u"-"_qs << 0;
    QTest::newRow("minus zero") << u"-0"_qs << 0;
    QTest::newRow("space inside the number") << u"5 6"_qs << 5;
    QTest::newRow("decimal point") << u"12.9"_qs << 12;
    // The zero is read as a number and the x ends it, so the digits after it have no effect.
    QTest::newRow("hexadecimal prefix") << u"0x1F"_qs << 0;
    QTest::newRow("six digits") << u"999999"_qs << 999999;
    QTest::newRow("minus and five digits") << u"-99999"_qs << -99999;

    // White space is exactly tab, LF, VT, FF, CR and space.
    QTest::newRow("tab") << u"\t9"_qs << 9;
    QTest::newRow("line feed") << u"\n9"_qs << 9;
    QTest::newRow("vertical tab") << u"\v9"_qs << 9;
    QTest::newRow("form feed") << u"\f9"_qs << 9;
    QTest::newRow("carriage return") << u"\r9"_qs << 9;
    QTest::newRow("all six before a sign") << u"\t\n\v\f\r -9"_qs << -9;
    // The literal is in two parts because a \x escape takes every hexadecimal digit that follows,
    // so the 9 would become part of the character.
    QTest::newRow("control character 0x1C") << u"\x1c"
                                               u"9"_qs
                                            << 0;
    // Backspace, 0x08, sits just below tab, 0x09, and so tests the lower edge of the white space
    // range.
    QTest::newRow("control character 0x08") << u"\b9"_qs << 0;
    // QChar::isSpace accepts this character and the three in the rows below, so a reader that used
    // it would return 9 here.
    QTest::newRow("next line U+0085") << u"\u00859"_qs << 0;
    QTest::newRow("no-break space U+00A0") << u"\u00A09"_qs << 0;
    QTest::newRow("ideographic space U+3000") << u"\u30009"_qs << 0;
    QTest::newRow("em space U+2003") << u"\u20039"_qs << 0;

    // Only the ASCII digits are digits.
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_qs << 0;
    QTest::newRow("fullwidth digits") << u"\uFF11\uFF12"_qs << 0;
    QTest::newRow("superscript two") << u"\u00B2"_qs << 0;
    // A foreign digit acts like a letter: it ends the number, and what was read before it stands.
    QTest::newRow("fullwidth digit stops the number") << u"12\uFF13"_qs << 12;
    QTest::newRow("Devanagari digit stops the number") << u"7\u0967"_qs << 7;

    // Far beyond a box's six characters: the number saturates instead of wrapping round.
    QTest::newRow("largest int") << u"2147483647"_qs << std::numeric_limits<int>::max();
    // This is the first value that no longer fits in an int.
    QTest::newRow("one past the largest int") << u"2147483648"_qs << std::numeric_limits<int>::max();
    QTest::newRow("long digit string")
        << u"99999999999999999999999999999"_qs << std::numeric_limits<int>::max();
    // Kept to 32 bits this would come out as 5, a believable component, so a wrapped result could
    // pass unnoticed.
    QTest::newRow("2^32 + 5") << u"4294967301"_qs << std::numeric_limits<int>::max();
    // This value fits in an int and must be exact; the next test covers what lies beyond it.
    QTest::newRow("largest negative int written out")
        << u"-2147483647"_qs << -std::numeric_limits<int>::max();
}

void tst_ColourModel::componentFromText()
{
    QFETCH(QString, text);
    QFETCH(int, number);

    QCOMPARE(ComponentFromText(text), number);
}

void tst_ColourModel::componentFromTextHugeNegative()
{
    // Whether the floor is INT_MIN or -INT_MAX is immaterial; it must not wrap to a positive number.
    const int number = ComponentFromText(u"-99999999999999999999999999999");
    // Only two ints satisfy this, -INT_MAX and INT_MIN, and the message shows the number if it is
    // neither.
    QVERIFY2(number <= -std::numeric_limits<int>::max(), qPrintable(QString::number(number)));
}

void tst_ColourModel::componentToText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << u"0"_qs;
    QTest::newRow("7") << 7 << u"7"_qs;
    QTest::newRow("10") << 10 << u"10"_qs;
    QTest::newRow("128") << 128 << u"128"_qs;
    QTest::newRow("255") << 255 << u"255"_qs;
    QTest::newRow("-5") << -5 << u"-5"_qs;
    QTest::newRow("six digits") << 999999 << u"999999"_qs;
    QTest::newRow("largest int") << std::numeric_limits<int>::max() << u"2147483647"_qs;
    // INT_MIN has no positive counterpart in an int, so a formatter that first negates the number
    // would overflow here.
    QTest::newRow("smallest int") << std::numeric_limits<int>::min() << u"-2147483648"_qs;
}

void tst_ColourModel::componentToText()
{
    QFETCH(int, number);
    QFETCH(QString, text);

    QCOMPARE(ComponentToText(number), text);
}

void tst_ColourModel::componentToTextIgnoresLocale()
{
    // Neither digit grouping nor native digits nor a different minus sign may creep in.
    const QLocale saved;
    // Between them these locales group digits with a point or a space, write their own digits, or
    // use U+2212 in place of the hyphen as a minus sign.
    for (const char *name : {"de_DE", "fi_FI", "ar_EG", "fa_IR", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        QCOMPARE(ComponentToText(999999), u"999999"_qs);
        QCOMPARE(ComponentToText(-5), u"-5"_qs);
        // Reading must be as independent of the locale as writing.
        QCOMPARE(ComponentFromText(u"1234"), 1234);
    }
    // Tests that run later in this process would otherwise inherit the last locale of the loop.
    QLocale::setDefault(saved);
}

void tst_ColourModel::componentTextRoundTrip()
{
    // Every number a six-character box can hold reads back as written.
    for (int number = -99999; number <= 999999; ++number) {
        const int back = ComponentFromText(ComponentToText(number));
        // The plain comparison builds a message only for a mismatch, which matters over more than
        // a million numbers.
        if (back != number)
            QFAIL(qPrintable(u"%1 read back as %2"_qs.arg(number).arg(back)));
    }
}

void tst_ColourModel::formatHTMLCode_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("code");

    QTest::newRow("black") << quint32(0) << u"#000000"_qs;
    QTest::newRow("grey") << PackColour(128, 128, 128) << u"#808080"_qs;
    QTest::newRow("red") << PackColour(255, 0, 0) << u"#FF0000"_qs;
    QTest::newRow("green") << PackColour(0, 255, 0) << u"#00FF00"_qs;
    QTest::newRow("blue") << PackColour(0, 0, 255) << u"#0000FF"_qs;
    // Each component is padded to two digits. Without the padding this colour would come out as
    // #ABC and could not be parsed back.
    QTest::newRow("leading zeros") << PackColour(10, 11, 12) << u"#0A0B0C"_qs;
    // The lowest byte, 0x12, is red and is written first, so the code reverses the hexadecimal
    // digits of the packed number pair by pair.
    QTest::newRow("red, green, blue order") << quint32(0x563412) << u"#123456"_qs;
    QTest::newRow("upper-case letters") << quint32(0xEFCDAB) << u"#ABCDEF"_qs;
    QTest::newRow("white") << quint32(0xFFFFFF) << u"#FFFFFF"_qs;
    // 15 is the largest component with one hexadecimal digit and 16 the smallest with two, so the
    // padding is tested on both sides.
    QTest::newRow("15 and 16") << PackColour(15, 16, 1) << u"#0F1001"_qs;
}

void tst_ColourModel::formatHTMLCode()
{
    QFETCH(quint32, value);
    QFETCH(QString, code);

    QCOMPARE(FormatHTMLCode(value), code);
}

// The pair must be two upper-case hexadecimal digits at the start of the text. Failure is -1,
// which no valid pair can give since their range is 0 to 255.
void tst_ColourModel::hexPairToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("00") << u"00"_qs << 0;
    QTest::newRow("0F") << u"0F"_qs << 15;
    QTest::newRow("10") << u"10"_qs << 16;
    // 9 * 16 + 10 = 154, with a digit and a letter in one pair.
    QTest::newRow("9A") << u"9A"_qs << 154;
    QTest::newRow("80") << u"80"_qs << 128;
    QTest::newRow("FF") << u"FF"_qs << 255;
    // What follows the pair is not looked at, so checking the length of a whole code is left to
    // the caller.
    QTest::newRow("only the first two count") << u"A5xyz"_qs << 165;
    // The length has to be checked before the second character is read.
    QTest::newRow("0 then the end") << u"0"_qs << -1;
    QTest::newRow("empty") << QString() << -1;
    // Lower case is refused here although ParseHTMLCode accepts it, so letters need to be in upper
    // case before they reach this function.
    QTest::newRow("lower case ff") << u"ff"_qs << -1;
    QTest::newRow("lower case second") << u"Fa"_qs << -1;
    QTest::newRow("lower case first") << u"aF"_qs << -1;
    QTest::newRow("G first") << u"G0"_qs << -1;
    QTest::newRow("G second") << u"0G"_qs << -1;
    QTest::newRow("space first") << u" F"_qs << -1;
    // The expected -1 is the failure value, not the number in the text: a sign is no digit.
    QTest::newRow("sign first") << u"-1"_qs << -1;
    QTest::newRow("fullwidth digits") << u"\uFF10\uFF10"_qs << -1;
    QTest::newRow("fullwidth letters") << u"\uFF21\uFF21"_qs << -1;
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0661"_qs << -1;
    QTest::newRow("Cyrillic A") << u"\u0410\u0410"_qs << -1;
    // A good first digit must not leave a partial result such as 1 or 16.
    QTest::newRow("second after a valid first") << u"1\u00E4"_qs << -1;
}

void tst_ColourModel::hexPairToInt()
{
    QFETCH(QString, text);
    QFETCH(int, number);

    QCOMPARE(HexPairToInt(text), number);
}

void tst_ColourModel::parseHTMLCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("#808080") << u"#808080"_qs << true << 128 << 128 << 128;
    QTest::newRow("#ff00aa") << u"#ff00aa"_qs << true << 255 << 0 << 170;
    QTest::newRow("#FF00AA") << u"#FF00AA"_qs << true << 255 << 0 << 170;
    QTest::newRow("mixed case") << u"#aBcDeF"_qs << true << 0xAB << 0xCD << 0xEF;
    QTest::newRow("black") << u"#000000"_qs << true << 0 << 0 << 0;
    QTest::newRow("white") << u"#FFFFFF"_qs << true << 255 << 255 << 255;
    QTest::newRow("red, green, blue order") << u"#123456"_qs << true << 0x12 << 0x34 << 0x56;

    // A code has exactly seven characters, the hash and six digits. The zeros in this and the
    // other refused rows only fill the columns and are not compared.
    QTest::newRow("six characters") << u"#80808"_qs << false << 0 << 0 << 0;
    QTest::newRow("eight characters") << u"#8080800"_qs << false << 0 << 0 << 0;
    QTest::newRow("no hash") << u"808080"_qs << false << 0 << 0 << 0;
    // The length is right here, so only the check of the first character can refuse it.
    QTest::newRow("no hash, seven digits") << u"8080800"_qs << false << 0 << 0 << 0;
    QTest::newRow("#GG0000") << u"#GG0000"_qs << false << 0 << 0 << 0;
    QTest::newRow("#gg0000") << u"#gg0000"_qs << false << 0 << 0 << 0;
    // This row and the next three put the bad digit in each pair in turn, so a parser that skips
    // the check of one pair fails.
    QTest::newRow("bad second digit of red") << u"#0G0000"_qs << false << 0 << 0 << 0;
    QTest::newRow("bad green") << u"#00GG00"_qs << false << 0 << 0 << 0;
    QTest::newRow("bad blue") << u"#0000GG"_qs << false << 0 << 0 << 0;
    QTest::newRow("bad last digit") << u"#00000Z"_qs << false << 0 << 0 << 0;
    QTest::newRow("#12") << u"#12"_qs << false << 0 << 0 << 0;
    QTest::newRow("three digits") << u"#123"_qs << false << 0 << 0 << 0;
    QTest::newRow("hash only") << u"#"_qs << false << 0 << 0 << 0;
    QTest::newRow("empty") << QString() << false << 0 << 0 << 0;
    QTest::newRow("two hashes") << u"##80808"_qs << false << 0 << 0 << 0;
    QTest::newRow("other first character") << u"$808080"_qs << false << 0 << 0 << 0;
    // It is seven characters long and begins with a hash, so only the digit check can refuse the
    // x.
    QTest::newRow("hexadecimal prefix") << u"#0x1234"_qs << false << 0 << 0 << 0;
    QTest::newRow("signed digits") << u"#-12345"_qs << false << 0 << 0 << 0;
    // White space is not trimmed. The rows with it outside the code have eight characters; those
    // with it inside have seven and fail on the digits.
    QTest::newRow("space before") << u" #808080"_qs << false << 0 << 0 << 0;
    QTest::newRow("space after") << u"#808080 "_qs << false << 0 << 0 << 0;
    QTest::newRow("space inside") << u"#80 808"_qs << false << 0 << 0 << 0;
    QTest::newRow("space after the hash") << u"# 80808"_qs << false << 0 << 0 << 0;
    QTest::newRow("tab before") << u"\t#808080"_qs << false << 0 << 0 << 0;
    QTest::newRow("line feed after") << u"#808080\n"_qs << false << 0 << 0 << 0;

    // Only a to z are taken as upper-case letters; nothing else becomes a digit.
    QTest::newRow("fullwidth upper-case A") << u"#\uFF21\uFF210000"_qs << false << 0 << 0 << 0;
    // Unicode upper-casing turns this letter into the fullwidth A of the row above, which is still
    // no hexadecimal digit.
    QTest::newRow("fullwidth lower-case a") << u"#\uFF41\uFF410000"_qs << false << 0 << 0 << 0;
    QTest::newRow("fullwidth digits") << u"#\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10"_qs << false << 0 << 0 << 0;
    QTest::newRow("fullwidth number sign") << u"\uFF03808080"_qs << false << 0 << 0 << 0;
    QTest::newRow("Turkish dotless i") << u"#\u0131\u01310000"_qs << false << 0 << 0 << 0;
    QTest::newRow("Turkish dotted capital I") << u"#\u0130\u01300000"_qs << false << 0 << 0 << 0;
    QTest::newRow("long s") << u"#\u017F\u017F0000"_qs << false << 0 << 0 << 0;
    QTest::newRow("Cyrillic a and A") << u"#\u0430\u04100000"_qs << false << 0 << 0 << 0;
    QTest::newRow("Arabic-Indic digits")
        << u"#\u0661\u0662\u0663\u0664\u0665\u0666"_qs << false << 0 << 0 << 0;
    // The text has six characters, but full Unicode upper-casing turns the ligature into FF and
    // makes it #FF0000. A length check made only after such a conversion would accept it.
    QTest::newRow("ff ligature, upper-cased to two letters") << u"#\uFB000000"_qs << false << 0 << 0 << 0;
    // Five characters here would grow to #FFFF00 in the same way.
    QTest::newRow("two ff ligatures") << u"#\uFB00\uFB0000"_qs << false << 0 << 0 << 0;
    QTest::newRow("a with diaeresis") << u"#\u00E4\u00E40000"_qs << false << 0 << 0 << 0;
}

void tst_ColourModel::parseHTMLCode()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    // Some rows are only dangerous when letters are upper-cased by the rules of Turkish.
    const QLocale saved;
    // The same result is required under both locales, so the default locale must have no influence
    // on parsing.
    for (const char *name : {"C", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const ParsedCode parsed = ParseHTMLCode(text);
        QCOMPARE(parsed.valid, valid);
        // Nothing is asserted about the components of an invalid code, so callers have to look at
        // valid first.
        if (valid) {
            QCOMPARE(parsed.red, red);
            QCOMPARE(parsed.green, green);
            QCOMPARE(parsed.blue, blue);
        }
    }
    QLocale::setDefault(saved);
}

void tst_ColourModel::validCodeFormatsAsUpperCase_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("lower case") << u"#ff00aa"_qs;
    QTest::newRow("all letters lower case") << u"#abcdef"_qs;
    QTest::newRow("mixed case") << u"#AbCdEf"_qs;
    QTest::newRow("digits and lower case") << u"#0a0b0c"_qs;
    QTest::newRow("upper case") << u"#C0FFEE"_qs;
    QTest::newRow("digits only") << u"#123456"_qs;
}

void tst_ColourModel::validCodeFormatsAsUpperCase()
{
    QFETCH(QString, text);

    const ParsedCode parsed = ParseHTMLCode(text);
    // Stopping here on a refused code keeps the next comparison from using components without
    // meaning.
    QVERIFY(parsed.valid);
    // These rows contain only ASCII, so toUpper changes just the letters a to f and gives the text
    // the formatter must produce.
    QCOMPARE(FormatHTMLCode(PackColour(parsed.red, parsed.green, parsed.blue)), text.toUpper());
}

void tst_ColourModel::everyColourSurvivesItsCode()
{
    // All 16,777,216 packed colours are tried, with the top byte zero throughout.
    for (ColourValue value = 0; value <= 0xFFFFFF; ++value) {
        const QString code = FormatHTMLCode(value);
        const ParsedCode parsed = ParseHTMLCode(code);
        // The value must return exactly: 0x563412 is written as #123456, parsed as 0x12, 0x34,
        // 0x56 and packed to 0x563412 again.
        if (!parsed.valid || PackColour(parsed.red, parsed.green, parsed.blue) != value)
            QFAIL(qPrintable(u"colour 0x%1 gave code %2"_qs.arg(value, 6, 16, QChar(u'0')).arg(code)));
    }
}

void tst_ColourModel::formatFontSnippet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fragment");

    QTest::newRow("valid code") << u"#808080"_qs << u"<FONT COLOR=#808080> </FONT>"_qs;
    // The fragment is built even without a code, since the text is inserted as it stands and not
    // validated.
    QTest::newRow("empty") << QString() << u"<FONT COLOR=> </FONT>"_qs;
    QTest::newRow("invalid code") << u"#12"_qs << u"<FONT COLOR=#12> </FONT>"_qs;
    QTest::newRow("case kept") << u"#ff00Aa"_qs << u"<FONT COLOR=#ff00Aa> </FONT>"_qs;
    // Sixteen characters are the most the code box holds, so nothing may be cut at that length.
    QTest::newRow("sixteen characters")
        << u"#123456789ABCDEF"_qs << u"<FONT COLOR=#123456789ABCDEF> </FONT>"_qs;
    QTest::newRow("spaces kept") << u" #808080 "_qs << u"<FONT COLOR= #808080 > </FONT>"_qs;
    QTest::newRow("nothing escaped") << u"\"<&>'"_qs << u"<FONT COLOR=\"<&>'> </FONT>"_qs;
    // The text must not be used as a format string: a further arg() call on the result would
    // replace its %1.
    QTest::newRow("format directives are text") << u"%s%1%%"_qs << u"<FONT COLOR=%s%1%%> </FONT>"_qs;
    QTest::newRow("non-ASCII kept") << u"vihre\u00E4"_qs << u"<FONT COLOR=vihre\u00E4> </FONT>"_qs;
}

void tst_ColourModel::formatFontSnippet()
{
    QFETCH(QString, text);
    QFETCH(QString, fragment);

    QCOMPARE(FormatFontSnippet(text), fragment);
    // The fixed parts are 12 characters before the text and 9 after it, 21 in all, so a character
    // lost or added shows in the length too.
    QCOMPARE(FormatFontSnippet(text).size(), 21 + text.size());
}

// As no GUI application is created, the colour conversions must not depend on one.
QTEST_GUILESS_MAIN(tst_ColourModel)
#include "tst_colourmodel.moc"
