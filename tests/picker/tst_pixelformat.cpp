// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of an X screen read as 8 bits a channel: every layout of a TrueColor screen the pick
// reads (depths 24, 32, 30, 16 and 15, both byte orders), each channel rounded to the nearest
// value, and the formats it refuses.
#include <PixelFormat.h>

#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Checks how raw X image pixels become opaque 0xffRRGGBB values. The two helpers here build the
// input: one a TrueColor layout from its masks, the other a pixel's bytes in either byte order.
// The tables feed these to PixelColour, which reads a single pixel, and to CanConvert, which
// decides whether a layout can be read. ChannelValue is run through all values of several channel
// widths, and ConvertPixels over a small padded image. Callers that want a layout without
// TrueColor clear that flag themselves afterwards.
PixelFormat format(int depth, int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                   bool mostSignificantFirst)
{
    PixelFormat result;
    result.depth = depth;
    result.bitsPerPixel = bits;
    result.redMask = red;
    result.greenMask = green;
    result.blueMask = blue;
    result.trueColour = true;
    result.mostSignificantFirst = mostSignificantFirst;
    return result;
}

// A pixel's value as the server lays it out in an image: bits / 8 bytes in its byte order.
QByteArray bytesOf(std::uint32_t value, int bits, bool mostSignificantFirst)
{
    QByteArray bytes;
    // Shifts take the bytes from the lowest up, so the result does not depend on the byte order of
    // the machine running the test. For 0x11aa in 16 bits this gives aa 11, and the reversal below
    // makes it 11 aa. With 24 bits the top byte of the value is left out.
    for (int i = 0; i < bits / 8; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    if (mostSignificantFirst)
        std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

// Lets a PixelFormat be stored in a test table column and fetched again. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(PixelFormat)

class tst_PixelFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pixelColour_data();
    void pixelColour();
    void channelRounds_data();
    void channelRounds();
    void canConvert_data();
    void canConvert();
    void convertsRows();
};

void tst_PixelFormat::pixelColour_data()
{
    QTest::addColumn<PixelFormat>("layout");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("expected");

    // Each row: a pixel's value, as the server stores it, and the colour it reads as. The
    // comments give what dropping the fraction would read instead, where that differs.
    struct Row
    {
        const char *name;
        std::uint32_t value;
        uint expected;
    };
    // Adds each value twice, once for each byte order, with the bytes and the layout's flag
    // changed together so that they agree. The flag in the layout passed in is therefore
    // overwritten, and the false in the calls below has no effect.
    const auto rows = [](const char *what, const PixelFormat &layout, std::initializer_list<Row> values) {
        for (bool msb : {false, true}) {
            PixelFormat ordered = layout;
            ordered.mostSignificantFirst = msb;
            for (const Row &row : values) {
                QTest::addRow("%s, %s first: %s", what, msb ? "most significant" : "least significant",
                              row.name)
                    << ordered << bytesOf(row.value, layout.bitsPerPixel, msb) << row.expected;
            }
        }
    };

    const PixelFormat depth24 = format(24, 32, 0xff0000, 0xff00, 0xff, false);
    rows("depth 24", depth24,
         {{"black", 0x000000, 0x000000},
          {"white", 0xffffff, 0xffffff},
          {"#123456", 0x123456, 0x123456},
          {"the byte above the depth is not a channel", 0xff123456, 0x123456}});
    rows("depth 24 in 3 bytes", format(24, 24, 0xff0000, 0xff00, 0xff, false),
         {{"black", 0x000000, 0x000000}, {"white", 0xffffff, 0xffffff}, {"#123456", 0x123456, 0x123456}});
    rows("depth 32", format(32, 32, 0xff0000, 0xff00, 0xff, false),
         {{"black, opaque", 0xff000000, 0x000000},
          {"white", 0xffffffff, 0xffffff},
          {"#123456, half transparent", 0x80123456, 0x123456}});

    // Packs three 10-bit channels with the first on top. A channel reads as value * 255 / 1023 to
    // the nearest: 509 gives 126.88 and so 127, or 0x7f. The values 2 and 1021 are close to a
    // half, at 0.499 and 254.501, and fall on different sides of it.
    const auto ten = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 20 | g << 10 | b; };
    const PixelFormat depth30 = format(30, 32, 0x3ff00000, 0xffc00, 0x3ff, false);
    rows("depth 30", depth30,
         {{"black", 0, 0x000000},
          {"white", ten(1023, 1023, 1023), 0xffffff},
          {"509 each (truncated: #7E7E7E)", ten(509, 509, 509), 0x7f7f7f},
          {"72, 208, 345 (truncated: #113355)", ten(72, 208, 345), 0x123456},
          {"1017 each (truncated: #FDFDFD)", ten(1017, 1017, 1017), 0xfefefe},
          {"1022, 3, 1 (truncated: #FE0000)", ten(1022, 3, 1), 0xff0100},
          {"1, 2, 1021: the first two read as 0 (truncated: #0000FE)", ten(1, 2, 1021), 0x0000ff},
          {"the two bits above the depth are not a channel", 0xc0000000 | ten(0, 1023, 0), 0x00ff00}});
    // Here the packing helper's first argument lands in blue and its last in red, so the channels
    // are passed in reverse. The colour matches the row above only if the masks, and not a fixed
    // order, decide which channel is which.
    rows("depth 30, red in the low bits", format(30, 32, 0x3ff, 0xffc00, 0x3ff00000, false),
         {{"72, 208, 345 (truncated: #113355)", ten(345, 208, 72), 0x123456},
          {"white", ten(1023, 1023, 1023), 0xffffff}});

    // Green has six bits and is scaled by 63, the others by 31. For 2, 13, 10 that gives 16.45,
    // 52.62 and 82.26, so 0x10, 0x35 and 0x52; only green is rounded up.
    const auto six = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 11 | g << 5 | b; };
    rows("depth 16", format(16, 16, 0xf800, 0x7e0, 0x1f, false),
         {{"black", 0, 0x000000},
          {"white", six(31, 63, 31), 0xffffff},
          {"2, 13, 10 (truncated: #103452)", six(2, 13, 10), 0x103552},
          {"30, 62, 3 (truncated: #F6FA18)", six(30, 62, 3), 0xf7fb19},
          {"16, 32, 1 (truncated: #838108)", six(16, 32, 1), 0x848208}});

    const auto five = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 10 | g << 5 | b; };
    rows("depth 15", format(15, 16, 0x7c00, 0x3e0, 0x1f, false),
         {{"black", 0, 0x000000},
          {"white", five(31, 31, 31), 0xffffff},
          {"16, 3, 30 (truncated: #8318F6)", five(16, 3, 30), 0x8419f7},
          {"2, 10, 29 (truncated: #1052EE)", five(2, 10, 29), 0x1052ef},
          {"the top bit is not a channel", 0x8000 | five(0, 0, 31), 0x0000ff}});
}

void tst_PixelFormat::pixelColour()
{
    QFETCH(PixelFormat, layout);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, expected);
    // A layout must be accepted before its pixels are read, so a refusal shows up here and not as
    // a wrong colour.
    QVERIFY(CanConvert(layout));
    const std::uint32_t colour =
        PixelColour(layout, reinterpret_cast<const unsigned char *>(bytes.constData()));
    // The top byte is expected to be 0xff even where the pixel carried 0x80 there. Comparing
    // hexadecimal text makes a failure print readable colours.
    QCOMPARE(QString::number(colour, 16), QString::number(0xff000000u | expected, 16));
}

void tst_PixelFormat::channelRounds_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("shift");
    QTest::newRow("1 bit") << 1 << 0;
    QTest::newRow("5 bits, at 0") << 5 << 0;
    QTest::newRow("5 bits, at 10") << 5 << 10;
    QTest::newRow("6 bits, at 5") << 6 << 5;
    QTest::newRow("8 bits, at 16") << 8 << 16;
    QTest::newRow("10 bits, at 20") << 10 << 20;
    QTest::newRow("12 bits, at 0") << 12 << 0;
    QTest::newRow("16 bits, at 16") << 16 << 16;
}

// Every value of a channel reads as the nearest of 0 to 255, whatever its width and place, and
// the bits beside it do not count.
void tst_PixelFormat::channelRounds()
{
    QFETCH(int, bits);
    QFETCH(int, shift);
    // The width has to stay below 32, since shifting a 32-bit value by 32 is undefined. Five bits
    // give 31, and 16 bits at place 16 give the mask 0xffff0000.
    const std::uint32_t maximum = (std::uint32_t(1) << bits) - 1;
    const std::uint32_t mask = maximum << shift;
    int wrong = 0;
    QString first;
    for (std::uint32_t value = 0; value <= maximum; ++value) {
        // The maximum is odd for all these widths, so the quotient is never exactly halfway
        // between two whole numbers and the nearest is never in doubt. With 16 bits, 128 gives
        // 0.498 and reads as 0, while 129 gives 0.502 and reads as 1.
        const long expected = std::lround(double(value) * 255.0 / double(maximum));
        const int got = ChannelValue((value << shift) | ~mask, mask);
        // Failures are counted and only the first is described, so a wrong formula gives one
        // message with its extent instead of stopping at the first value.
        if (got != expected && wrong++ == 0)
            first = QStringLiteral("%1 of %2 reads as %3 instead of %4")
                        .arg(value)
                        .arg(maximum)
                        .arg(got)
                        .arg(expected);
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 values wrong, the first: %2").arg(wrong).arg(first)));
    QCOMPARE(ChannelValue(~mask, mask), 0);
    // The loop has the neighbouring bits set throughout; this is the full channel with them clear.
    QCOMPARE(ChannelValue(mask, mask), 255);
}

void tst_PixelFormat::canConvert_data()
{
    QTest::addColumn<PixelFormat>("layout");
    QTest::addColumn<bool>("readable");
    QTest::newRow("depth 24") << format(24, 32, 0xff0000, 0xff00, 0xff, false) << true;
    QTest::newRow("depth 24 in 3 bytes") << format(24, 24, 0xff0000, 0xff00, 0xff, true) << true;
    QTest::newRow("depth 30") << format(30, 32, 0x3ff00000, 0xffc00, 0x3ff, false) << true;
    QTest::newRow("depth 16") << format(16, 16, 0xf800, 0x7e0, 0x1f, true) << true;
    QTest::newRow("depth 15") << format(15, 16, 0x7c00, 0x3e0, 0x1f, false) << true;
    PixelFormat pseudo = format(8, 8, 0, 0, 0, false);
    // The helper marks its layouts as TrueColor, so the flag has to be cleared by hand.
    pseudo.trueColour = false;
    QTest::newRow("depth 8, PseudoColor") << pseudo << false;
    // The masks are sound, with three, three and two bits and no overlap. The one-byte pixel is
    // what rules it out.
    QTest::newRow("depth 8, TrueColor in one byte") << format(8, 8, 0x7, 0x38, 0xc0, false) << false;
    // The masks and sizes equal those of the accepted depth 24 row, so the flag alone decides.
    PixelFormat direct = format(24, 32, 0xff0000, 0xff00, 0xff, false);
    direct.trueColour = false;
    QTest::newRow("depth 24, DirectColor: the values go through a colour map") << direct << false;
    QTest::newRow("4 bits a pixel") << format(4, 4, 0x1, 0x2, 0x4, false) << false;
    // Red covers bits 16 to 23, but the pixel has only bits 0 to 15, so red could never be read.
    QTest::newRow("a mask beyond the pixel") << format(16, 16, 0xff0000, 0x7e0, 0x1f, false) << false;
    // Red and green both claim bit 16.
    QTest::newRow("masks that overlap") << format(24, 32, 0xff0000, 0x1ff00, 0xff, false) << false;
    // Red has bits 12 to 15 and 20 to 23 with a gap between them, so shifting it down would not
    // give one continuous number. No other mask overlaps it, so the gap is the only reason to
    // refuse.
    QTest::newRow("a mask of two runs") << format(24, 32, 0xf0f000, 0xf00, 0xff, false) << false;
    QTest::newRow("no blue") << format(24, 32, 0xff0000, 0xff00, 0, false) << false;
}

void tst_PixelFormat::canConvert()
{
    QFETCH(PixelFormat, layout);
    QFETCH(bool, readable);
    QCOMPARE(CanConvert(layout), readable);
}

// A rectangle whose rows the server pads: each pixel read where its row starts, in place.
void tst_PixelFormat::convertsRows()
{
    const PixelFormat layout = format(16, 16, 0xf800, 0x7e0, 0x1f, true);
    // Two rows of three pixels, each row padded to 8 bytes.
    const unsigned char data[] = {0x11, 0xaa, 0x00, 0x00, 0xff, 0xff, 0xee, 0xee,
                                  0xf7, 0xc3, 0xf8, 0x00, 0x00, 0x1f, 0xee, 0xee};
    // One column wider than the image and filled with zeros, so that a write past the third pixel
    // of a row shows.
    std::uint32_t target[2][4] = {};
    // The source step of 8 is in bytes, the target step of 4 in pixels. Stepping by three pixels,
    // or 6 bytes, would read the 0xee padding as the second row's first pixel.
    ConvertPixels(layout, data, 8, 3, 2, &target[0][0], 4);
    // The first pixel, 0x11aa, splits into 2, 13 and 10, which the depth 16 table also reads as
    // 0x103552.
    const std::uint32_t expected[2][4] = {{0xff103552, 0xff000000, 0xffffffff, 0},
                                          {0xfff7fb19, 0xffff0000, 0xff0000ff, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            QCOMPARE(QString::number(target[y][x], 16), QString::number(expected[y][x], 16));
}

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(tst_PixelFormat)
#include "tst_pixelformat.moc"
