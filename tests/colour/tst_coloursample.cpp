// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample a pick takes: its sizes, the square it covers, clipped to the picture, and its colour,
// the mean of each channel rounded to the nearest value.
#include <ColourSample.h>

#include <QList>
#include <QTest>

class tst_ColourSample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleSizes_data();
    void sampleSizes();
    void sampleArea_data();
    void sampleArea();
    void sampleColour_data();
    void sampleColour();
};

namespace {

using Pixels = QList<quint32>;

// Three by three: red only in the middle, a little green in the corners and the middle, a little
// blue in the middle. Its means have fractions on both sides of a half, and a half itself where a
// clipped square has an even count.
const Pixels Small = {
    0xFF000100, 0xFF000000, 0xFF000100, //
    0xFF000000, 0xFFFF0101, 0xFF000000, //
    0xFF000100, 0xFF000000, 0xFF000100, //
};

// Twelve by ten: red 20 a column, green 25 a row, blue 7.
Pixels ramps()
{
    Pixels pixels;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            pixels << (0xFF000000u | quint32(x * 20) << 16 | quint32(y * 25) << 8 | 7u);
    return pixels;
}

} // namespace

void tst_ColourSample::sampleSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("larger");
    QTest::addColumn<int>("smaller");
    QTest::newRow("1: the smallest") << 1 << true << 3 << 1;
    QTest::newRow("3") << 3 << true << 5 << 1;
    QTest::newRow("5") << 5 << true << 7 << 3;
    QTest::newRow("7") << 7 << true << 9 << 5;
    QTest::newRow("9: the largest") << 9 << true << 9 << 7;
    QTest::newRow("0") << 0 << false << 1 << 1;
    QTest::newRow("-1") << -1 << false << 1 << 1;
    QTest::newRow("2: even") << 2 << false << 3 << 1;
    QTest::newRow("8: even") << 8 << false << 9 << 7;
    QTest::newRow("10: even, too large") << 10 << false << 9 << 9;
    QTest::newRow("11: too large") << 11 << false << 9 << 9;
}

void tst_ColourSample::sampleSizes()
{
    QFETCH(int, size);
    QFETCH(bool, valid);
    QFETCH(int, larger);
    QFETCH(int, smaller);
    QCOMPARE(IsSampleSize(size), valid);
    QCOMPARE(LargerSampleSize(size), larger);
    QCOMPARE(SmallerSampleSize(size), smaller);
}

void tst_ColourSample::sampleArea_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRect>("area");
    // In a picture of 40 by 30.
    QTest::newRow("one pixel") << QPoint(5, 6) << 1 << QRect(5, 6, 1, 1);
    QTest::newRow("3 inside") << QPoint(5, 6) << 3 << QRect(4, 5, 3, 3);
    QTest::newRow("9 inside") << QPoint(20, 15) << 9 << QRect(16, 11, 9, 9);
    QTest::newRow("9 at the top left corner") << QPoint(0, 0) << 9 << QRect(0, 0, 5, 5);
    QTest::newRow("9 at the top right corner") << QPoint(39, 0) << 9 << QRect(35, 0, 5, 5);
    QTest::newRow("9 at the bottom left corner") << QPoint(0, 29) << 9 << QRect(0, 25, 5, 5);
    QTest::newRow("9 at the bottom right corner") << QPoint(39, 29) << 9 << QRect(35, 25, 5, 5);
    QTest::newRow("5 at the left edge") << QPoint(1, 10) << 5 << QRect(0, 8, 4, 5);
    QTest::newRow("3 off the picture") << QPoint(-2, 10) << 3 << QRect();
}

void tst_ColourSample::sampleArea()
{
    QFETCH(QPoint, centre);
    QFETCH(int, size);
    QFETCH(QRect, area);
    QCOMPARE(SampleArea(centre, size, QSize(40, 30)), area);
}

void tst_ColourSample::sampleColour_data()
{
    QTest::addColumn<Pixels>("pixels");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("code"); // empty: no colour
    const QSize small(3, 3);
    // The means of the whole small picture: red 255/9 = 28.3, green 5/9 = 0.56 (truncated 0),
    // blue 1/9 = 0.1.
    QTest::newRow("1: the pixel itself") << Small << small << QPoint(1, 1) << 1 << "#FF0101";
    QTest::newRow("1 in a corner") << Small << small << QPoint(2, 2) << 1 << "#000100";
    QTest::newRow("3: the mean, rounded to nearest") << Small << small << QPoint(1, 1) << 3 << "#1C0100";
    // The square clipped, never padded: four pixels, red 255/4 = 63.75, green 2/4 = 0.5 (half up).
    QTest::newRow("3 at the top left corner: clipped to 2x2")
        << Small << small << QPoint(0, 0) << 3 << "#400100";
    QTest::newRow("3 at the top right corner") << Small << small << QPoint(2, 0) << 3 << "#400100";
    QTest::newRow("3 at the bottom left corner") << Small << small << QPoint(0, 2) << 3 << "#400100";
    QTest::newRow("3 at the bottom right corner") << Small << small << QPoint(2, 2) << 3 << "#400100";
    // Six pixels: red 255/6 = 42.5, green 3/6 = 0.5.
    QTest::newRow("3 at the top edge: clipped to 3x2") << Small << small << QPoint(1, 0) << 3 << "#2B0100";
    QTest::newRow("5 larger than the picture: the whole of it")
        << Small << small << QPoint(1, 1) << 5 << "#1C0100";
    QTest::newRow("9 at a corner of a picture smaller than it")
        << Small << small << QPoint(2, 2) << 9 << "#1C0100";
    // Two pixels of the left column: green 1/2.
    QTest::newRow("centre off the picture, the square reaching in")
        << Small << small << QPoint(-1, 0) << 3 << "#000100";

    const QSize ramp(12, 10);
    QTest::newRow("9 inside the ramps") << ramps() << ramp << QPoint(6, 5) << 9 << "#787D07";
    QTest::newRow("9 at the top left corner: 5x5") << ramps() << ramp << QPoint(0, 0) << 9 << "#283207";
    QTest::newRow("9 at the bottom right corner: 5x5") << ramps() << ramp << QPoint(11, 9) << 9 << "#B4AF07";
    // Four columns by four rows: red 30, green 187.5.
    QTest::newRow("7 at the bottom left corner: 4x4") << ramps() << ramp << QPoint(0, 9) << 7 << "#1EBC07";

    QTest::newRow("white stays white, alpha aside")
        << Pixels(81, 0x80FFFFFF) << QSize(9, 9) << QPoint(4, 4) << 9 << "#FFFFFF";

    QTest::newRow("the square wholly off the picture") << Small << small << QPoint(5, 1) << 3 << "";
    QTest::newRow("an even size") << Small << small << QPoint(1, 1) << 2 << "";
    QTest::newRow("size 0") << Small << small << QPoint(1, 1) << 0 << "";
    QTest::newRow("size 11") << Small << small << QPoint(1, 1) << 11 << "";
    QTest::newRow("fewer pixels than the picture's size")
        << Pixels(8, 0xFF000000) << small << QPoint(1, 1) << 1 << "";
    QTest::newRow("an empty picture") << Pixels() << QSize(0, 0) << QPoint(0, 0) << 1 << "";
}

void tst_ColourSample::sampleColour()
{
    QFETCH(Pixels, pixels);
    QFETCH(QSize, picture);
    QFETCH(QPoint, centre);
    QFETCH(int, size);
    QFETCH(QString, code);
    const std::optional<ColourValue> colour =
        SampleColour(std::span<const std::uint32_t>(pixels.constData(), std::size_t(pixels.size())), picture,
                     centre, size);
    QCOMPARE(colour.has_value(), !code.isEmpty());
    if (colour)
        QCOMPARE(FormatHTMLCode(*colour), code);
}

QTEST_GUILESS_MAIN(tst_ColourSample)
#include "tst_coloursample.moc"
