// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <ColourDrag.h>

#include <QTest>
#include <QtEndian>

#include <optional>

namespace {

// Eight bytes of four 16-bit channels in the machine's order, as a receiver reads them.
QByteArray channels(quint16 red, quint16 green, quint16 blue, quint16 opacity)
{
    // The full size is set at once because qToUnaligned writes straight into the buffer and does
    // not make it grow.
    QByteArray bytes(8, '\0');
    const quint16 values[4] = {red, green, blue, opacity};
    for (int i = 0; i < 4; ++i)
        qToUnaligned(values[i], bytes.data() + 2 * i);
    return bytes;
}

} // namespace

// Makes the optional type known to Qt's meta-type system so that it can be the type of a test
// column. The macro belongs at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<ColourValue>)

class tst_ColourDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mimeType();
    void xColorFromColour_data();
    void xColorFromColour();
    void colourFromXColor_data();
    void colourFromXColor();
    void everyComponentSurvivesTheWire();
    void colourFromDroppedText_data();
    void colourFromDroppedText();
};

void tst_ColourDrag::mimeType()
{
    QCOMPARE(QString(XColorMimeType), QStringLiteral("application/x-color"));
}

void tst_ColourDrag::xColorFromColour_data()
{
    // The column type is quint32, so the rows cast to it: Qt Test requires the streamed type to
    // match the column's.
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("black") << quint32(PackColour(0, 0, 0)) << channels(0, 0, 0, 0xFFFF);
    QTest::newRow("white") << quint32(PackColour(255, 255, 255)) << channels(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    // Three different values show up swapped channels. An 8-bit value c becomes c * 257, which
    // repeats its byte: 0x12 becomes 0x1212.
    QTest::newRow("components in order")
        << quint32(PackColour(0x12, 0x34, 0x56)) << channels(0x1212, 0x3434, 0x5656, 0xFFFF);
    QTest::newRow("grey") << quint32(PackColour(128, 128, 128)) << channels(0x8080, 0x8080, 0x8080, 0xFFFF);
}

void tst_ColourDrag::xColorFromColour()
{
    QFETCH(quint32, colour);
    QFETCH(QByteArray, bytes);
    QCOMPARE(XColorFromColour(colour), bytes);
    // The same bytes must come from channels already widened to 16 bits. The factor 257 takes 255
    // to exactly 65535, so both ends of the range are reached.
    QCOMPARE(XColorFromChannels(RedOf(colour) * 257, GreenOf(colour) * 257, BlueOf(colour) * 257, 0xFFFF),
             bytes);
}

void tst_ColourDrag::colourFromXColor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<ColourValue>>("colour");

    const auto colour = [](int r, int g, int b) { return std::optional<ColourValue>(PackColour(r, g, b)); };
    // Left without a value: the result expected when the bytes are refused.
    const std::optional<ColourValue> none;

    QTest::newRow("black") << channels(0, 0, 0, 0xFFFF) << colour(0, 0, 0);
    QTest::newRow("white") << channels(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF) << colour(255, 255, 255);
    QTest::newRow("components in order")
        << channels(0x1212, 0x3434, 0x5656, 0xFFFF) << colour(0x12, 0x34, 0x56);
    // Qt's sender truncates 0xFFFF * c / 255.0 and may land one below c * 257.
    QTest::newRow("one below c * 257")
        << channels(0x8080 - 1, 0x1212 - 1, 0xFEFE - 1, 0xFFFF) << colour(0x80, 0x12, 0xFE);
    // The step between neighbouring values is 257, so being one off is far below half a step:
    // 0x8081 / 257 = 128.004, which gives 128.
    QTest::newRow("one above c * 257")
        << channels(0x8080 + 1, 0x1212 + 1, 0xFEFE + 1, 0xFFFF) << colour(0x80, 0x12, 0xFE);
    // 0x807F * 255 / 65535 = 127.998..., nearest 128; 0x807F is also nearer 128 * 257 than 127 * 257.
    QTest::newRow("rounded, not truncated")
        << channels(0x807F, 0x00FF, 0xFF00, 0xFFFF) << colour(128, 1, 254);
    // 257 is odd, so no channel lies exactly half way. 129 / 257 = 0.502 gives 1 and 128 / 257 =
    // 0.498 gives 0.
    QTest::newRow("half way between 0 and 1 rounds up") << channels(129, 128, 0, 0xFFFF) << colour(1, 0, 0);
    // Opacity zero still gives full red, neither refused nor blended.
    QTest::newRow("opacity ignored") << channels(0xFFFF, 0, 0, 0) << colour(255, 0, 0);
    QTest::newRow("half opaque") << channels(0, 0xFFFF, 0, 0x8000) << colour(0, 255, 0);

    // From here on the length decides: anything but exactly eight bytes is refused.
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("six bytes, no opacity") << channels(0xFFFF, 0, 0, 0xFFFF).left(6) << none;
    QTest::newRow("seven bytes") << channels(0xFFFF, 0, 0, 0xFFFF).left(7) << none;
    QTest::newRow("nine bytes") << channels(0xFFFF, 0, 0, 0xFFFF) + '\0' << none;
    // Two whole colours in a row are refused too; the first is not taken from them.
    QTest::newRow("sixteen bytes") << channels(0xFFFF, 0, 0, 0xFFFF).repeated(2) << none;
    // The text rows are seven, three and nine bytes long, so their length alone rules them out.
    QTest::newRow("a code as text") << QByteArray("#FF0000") << none;
    QTest::newRow("a colour name") << QByteArray("red") << none;
    QTest::newRow("a code with opacity as text") << QByteArray("#ff123456") << none;
    // Eight bytes are four channels, whatever they spell: "#1" "23" "45" "6\0" in the machine's order
    // (on a little-endian machine #313335).
    const auto nearest = [](const char *pair) {
        // Adding 32767, just under half of 65535, makes the integer division round to nearest. For
        // "#1" on a little-endian machine: 0x3123 = 12579, times 255 plus 32767 is 3240412,
        // divided by 65535 gives 49, or 0x31.
        return (qFromUnaligned<quint16>(pair) * 255 + 32767) / 65535;
    };
    // The explicit length 8 takes in the literal's closing NUL; without it the array would have
    // seven bytes and be refused. The last pair falls on opacity and has no effect.
    QTest::newRow("a code and a NUL: eight bytes")
        << QByteArray("#123456", 8) << colour(nearest("#1"), nearest("23"), nearest("45"));
}

void tst_ColourDrag::colourFromXColor()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<ColourValue>, colour);
    QCOMPARE(ColourFromXColor(bytes), colour);
}

void tst_ColourDrag::everyComponentSurvivesTheWire()
{
    // Goes through all 256 values of a component, since a rounding slip may show at only a few of
    // them.
    for (int c = 0; c <= 255; ++c) {
        // The channels take different values in most steps, so a mix-up is noticed: 200 gives 200,
        // 55 and 100.
        const ColourValue value = PackColour(c, 255 - c, c / 2);
        QCOMPARE(ColourFromXColor(XColorFromColour(value)), std::optional<ColourValue>(value));
        // What Qt sends for the same colour: each channel as 0xFFFF * c / 255.0, truncated.
        const auto truncated = [](int component) {
            // The cast drops the fraction, so a product that floating point leaves just under a
            // whole number ends up one too low.
            return quint16(double(component * 257) / 65535.0 * 0xFFFF);
        };
        const QByteArray qtBytes = channels(truncated(c), truncated(255 - c), truncated(c / 2), 0xFFFF);
        // Even one below c * 257 must come back as c, which holds only if the reader rounds to
        // nearest; truncating would give c - 1.
        QCOMPARE(ColourFromXColor(qtBytes), std::optional<ColourValue>(value));
    }
}

// White space around a code is accepted, but what remains must be a hash and exactly six
// hexadecimal digits.
void tst_ColourDrag::colourFromDroppedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<ColourValue>>("colour");

    const auto colour = [](int r, int g, int b) { return std::optional<ColourValue>(PackColour(r, g, b)); };
    const std::optional<ColourValue> none;

    QTest::newRow("upper case") << QStringLiteral("#12AB9F") << colour(0x12, 0xAB, 0x9F);
    QTest::newRow("lower case") << QStringLiteral("#12ab9f") << colour(0x12, 0xAB, 0x9F);
    QTest::newRow("black") << QStringLiteral("#000000") << colour(0, 0, 0);
    QTest::newRow("white") << QStringLiteral("#FFFFFF") << colour(255, 255, 255);
    QTest::newRow("spaces around") << QStringLiteral("  #00FF00  ") << colour(0, 255, 0);
    QTest::newRow("line feed after, as a copied line") << QStringLiteral("#0000FF\n") << colour(0, 0, 255);
    QTest::newRow("tabs and CR LF") << QStringLiteral("\t#808080\r\n") << colour(128, 128, 128);
    // U+00A0 counts as white space here, so trimming only ASCII blanks would fail this row.
    QTest::newRow("no-break spaces") << QStringLiteral("\u00A0#808080\u00A0") << colour(128, 128, 128);

    QTest::newRow("empty") << QString() << none;
    QTest::newRow("only white space") << QStringLiteral(" \n") << none;
    QTest::newRow("no hash") << QStringLiteral("FF0000") << none;
    QTest::newRow("too short") << QStringLiteral("#FF000") << none;
    QTest::newRow("too long") << QStringLiteral("#FF00000") << none;
    QTest::newRow("not hexadecimal") << QStringLiteral("#GG0000") << none;
    QTest::newRow("space inside") << QStringLiteral("#FF 0000") << none;
    QTest::newRow("a colour name") << QStringLiteral("red") << none;
    QTest::newRow("short code") << QStringLiteral("#F00") << none;
    // Eight digits are refused outright, not cut down to six, so an opacity can't be mistaken for
    // red.
    QTest::newRow("with opacity") << QStringLiteral("#FFFF0000") << none;
    // The line feed lies between the codes, where trimming does not reach, and neither code is
    // picked over the other.
    QTest::newRow("two codes") << QStringLiteral("#FF0000\n#00FF00") << none;
    // A code within other text is not searched for; the whole text must be the code.
    QTest::newRow("in a fragment") << QStringLiteral("<FONT COLOR=#FF0000> </FONT>") << none;
    // These are digits to Unicode, and QChar::isDigit accepts them, so the check has to be for the
    // ASCII characters.
    QTest::newRow("full-width digits") << QStringLiteral("#\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16") << none;
}

void tst_ColourDrag::colourFromDroppedText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<ColourValue>, colour);
    QCOMPARE(ColourFromDroppedText(text), colour);
}

// A QCoreApplication is enough, as these tests handle bytes and text and carry out no real drag.
QTEST_GUILESS_MAIN(tst_ColourDrag)
#include "tst_colourdrag.moc"
