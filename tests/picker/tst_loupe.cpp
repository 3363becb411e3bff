// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The loupe of a pick: where it goes beside the pointer on a monitor, and what it draws: the pixels
// around the one to be taken, each a cell, that one in the middle and marked, and its code; and that
// it reads from the picture only the pixels it shows; and the picture held in memory it may show.
#include "TestMain.h"

#include <Loupe.h>

#include <QPainter>

class tst_Loupe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void drawsPixelsAroundHotSpot_data();
    void drawsPixelsAroundHotSpot();
    void hotSpotColour_data();
    void hotSpotColour();
    void readsOnlyItsSquare_data();
    void readsOnlyItsSquare();
    void pictureInMemory_data();
    void pictureInMemory();
    void sampleOutline_data();
    void sampleOutline();
    void sampleColour_data();
    void sampleColour();
};

namespace {

// A picture that notes every rectangle the loupe reads from it.
class RecordingPicture : public ImagePicture
{
public:
    using ImagePicture::ImagePicture;
    QImage Pixels(const QRect &area) const override
    {
        reads.append(area);
        return ImagePicture::Pixels(area);
    }
    mutable QList<QRect> reads;
};

// 40 by 30 pixels in a checker of two colours: #FF000A where x + y is odd, #00640B where it is even.
QImage checker()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 10) : qRgb(0, 100, 11));
    return picture;
}

} // namespace

void tst_Loupe::placement_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QPoint>("expected");
    // A loupe of 100 by 120 device pixels, 20 from the pointer.
    const QRect single(0, 0, 1024, 768);
    // Two monitors side by side, the left one (say the primary) starting at 1920: device pixels.
    const QRect right(1920, 0, 1280, 1024);
    const QRect left(0, 56, 1920, 1080);
    QTest::newRow("middle: below and right") << QPoint(500, 300) << single << QPoint(520, 320);
    QTest::newRow("top left corner") << QPoint(0, 0) << single << QPoint(20, 20);
    QTest::newRow("top right corner: to the left") << QPoint(1023, 0) << single << QPoint(903, 20);
    QTest::newRow("bottom left corner: above") << QPoint(0, 767) << single << QPoint(20, 627);
    QTest::newRow("bottom right corner: above and left") << QPoint(1023, 767) << single << QPoint(903, 627);
    QTest::newRow("just fits on the right") << QPoint(904, 300) << single << QPoint(924, 320);
    QTest::newRow("one pixel too far: to the left") << QPoint(905, 300) << single << QPoint(785, 320);
    QTest::newRow("right monitor, at its left edge") << QPoint(1920, 500) << right << QPoint(1940, 520);
    QTest::newRow("left monitor, at its right edge: stays on it")
        << QPoint(1919, 600) << left << QPoint(1799, 620);
    QTest::newRow("left monitor, at its top, below the other's") << QPoint(10, 56) << left << QPoint(30, 76);
    QTest::newRow("right monitor, bottom right corner") << QPoint(3199, 1023) << right << QPoint(3079, 883);
}

void tst_Loupe::placement()
{
    QFETCH(QPoint, pointer);
    QFETCH(QRect, monitor);
    QFETCH(QPoint, expected);
    const QSize loupe(100, 120);
    const QPoint corner = Loupe::Placement(pointer, monitor, loupe, 20);
    QCOMPARE(corner, expected);
    const QRect placed(corner, loupe);
    QVERIFY(monitor.contains(placed));
    QVERIFY(!placed.contains(pointer));
}

void tst_Loupe::drawsPixelsAroundHotSpot_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("inside") << QPoint(20, 15);
    QTest::newRow("top left pixel") << QPoint(0, 0);
    QTest::newRow("bottom right pixel") << QPoint(39, 29);
}

// A picture whose every pixel has a colour of its own: each cell of the loupe shows the pixel it
// stands for, the hot spot in the middle cell.
void tst_Loupe::drawsPixelsAroundHotSpot()
{
    QFETCH(QPoint, hotSpot);
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 7, 200));
    Loupe loupe;
    loupe.SetPicture(std::make_shared<ImagePicture>(picture));
    loupe.SetHotSpot(hotSpot);
    const QImage drawn = loupe.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int half = Loupe::Cells / 2;
    for (int row = 0; row < Loupe::Cells; ++row) {
        for (int column = 0; column < Loupe::Cells; ++column) {
            const QPoint pixel = hotSpot + QPoint(column - half, row - half);
            // The cell's middle, clear of the hot spot's frame.
            const QPoint at(1 + column * Loupe::CellSize + Loupe::CellSize / 2,
                            1 + row * Loupe::CellSize + Loupe::CellSize / 2);
            const QRgb expected = picture.valid(pixel) ? picture.pixel(pixel) : qRgb(128, 128, 128);
            QVERIFY2(drawn.pixel(at) == expected,
                     qPrintable(QStringLiteral("cell %1,%2 for pixel %3,%4: %5 instead of %6")
                                    .arg(column)
                                    .arg(row)
                                    .arg(pixel.x())
                                    .arg(pixel.y())
                                    .arg(QColor(drawn.pixel(at)).name(), QColor(expected).name())));
        }
    }
    // The hot spot's cell is framed in black inside white.
    const QPoint middle(1 + half * Loupe::CellSize, 1 + half * Loupe::CellSize);
    QCOMPARE(QColor(drawn.pixel(middle - QPoint(1, 1))), QColor(Qt::black));
    QCOMPARE(QColor(drawn.pixel(middle - QPoint(2, 2))), QColor(Qt::white));
}

void tst_Loupe::hotSpotColour_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<bool>("inside");
    QTest::newRow("inside") << QPoint(3, 2) << true;
    QTest::newRow("left of the picture") << QPoint(-1, 2) << false;
    QTest::newRow("below the picture") << QPoint(3, 10) << false;
}

void tst_Loupe::hotSpotColour()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(bool, inside);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    picture.setPixel(3, 2, qRgb(0x12, 0x34, 0x56));
    Loupe loupe;
    loupe.SetPicture(std::make_shared<ImagePicture>(picture));
    loupe.SetHotSpot(hotSpot);
    QRgb colour = 0;
    QCOMPARE(loupe.HotSpotColour(colour), inside);
    if (inside)
        QCOMPARE(QColor(colour), QColor(0x12, 0x34, 0x56));
}

void tst_Loupe::readsOnlyItsSquare_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<QRect>("square");
    QTest::newRow("inside") << QPoint(20, 15) << QRect(13, 8, 15, 15);
    QTest::newRow("top left pixel: the square clipped") << QPoint(0, 0) << QRect(0, 0, 8, 8);
    QTest::newRow("bottom right pixel: the square clipped") << QPoint(39, 29) << QRect(32, 22, 8, 8);
    QTest::newRow("off the picture: nothing read") << QPoint(-8, 3) << QRect();
}

// The loupe reads from the picture only the pixels it shows, once for each place of the hot spot,
// however often it paints and is asked for the colour; then again after a move.
void tst_Loupe::readsOnlyItsSquare()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(QRect, square);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    auto picture = std::make_shared<RecordingPicture>(image);
    Loupe loupe;
    loupe.SetPicture(picture);
    loupe.SetHotSpot(hotSpot);
    loupe.grab();
    loupe.grab();
    QRgb colour = 0;
    QCOMPARE(loupe.HotSpotColour(colour), !square.isNull());
    const QList<QRect> once = square.isNull() ? QList<QRect>() : QList<QRect>{square};
    QCOMPARE(picture->reads, once);
    loupe.SetHotSpot(QPoint(10, 9));
    loupe.grab();
    QCOMPARE(picture->reads.size(), once.size() + 1);
    QCOMPARE(picture->reads.last(), QRect(3, 2, 15, 15));
}

void tst_Loupe::pictureInMemory_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("readable");
    QTest::newRow("one pixel") << QRect(3, 2, 1, 1) << true;
    QTest::newRow("the whole picture") << QRect(0, 0, 10, 8) << true;
    QTest::newRow("a square at the bottom right") << QRect(7, 5, 3, 3) << true;
    QTest::newRow("one column past the right edge") << QRect(8, 0, 3, 3) << false;
    QTest::newRow("above the picture") << QRect(0, -1, 2, 2) << false;
    QTest::newRow("empty") << QRect(2, 2, 0, 0) << false;
}

// A picture held in memory gives the pixels of an area within it, as RGB32, and nothing for an
// area that is not; one pixel's colour likewise.
void tst_Loupe::pictureInMemory()
{
    QFETCH(QRect, area);
    QFETCH(bool, readable);
    QImage image(10, 8, QImage::Format_RGB16);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 24, y * 32, 248));
    const ImagePicture picture(image);
    QCOMPARE(picture.Size(), QSize(10, 8));
    const QImage pixels = picture.Pixels(area);
    QCOMPARE(!pixels.isNull(), readable);
    QRgb colour = 0;
    QCOMPARE(picture.Colour(area.topLeft(), colour),
             QRect(QPoint(), picture.Size()).contains(area.topLeft()));
    if (!readable)
        return;
    QCOMPARE(pixels.format(), QImage::Format_RGB32);
    QCOMPARE(pixels.size(), area.size());
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            QCOMPARE(QColor(pixels.pixel(x, y)), QColor(image.pixel(area.topLeft() + QPoint(x, y))));
    QCOMPARE(QColor(colour), QColor(image.pixel(area.topLeft())));
}

void tst_Loupe::sampleOutline_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("left");    // where the black line of the sample's frame is; -1: none
    QTest::addColumn<int>("right");   // the same on the right
    QTest::addColumn<int>("row");     // the loupe's row to look at, within the sample
    QTest::addColumn<int>("clipped"); // a column outside the clipped frame where the whole square's
                                      // would be, grey; -1: none
    // The middle cell, the hot spot's, spans 57 to 64; a cell is 8 pixels, the first at 1.
    QTest::newRow("1: the middle frame alone") << QPoint(20, 15) << 1 << -1 << -1 << 61 << -1;
    QTest::newRow("3: three cells framed") << QPoint(20, 15) << 3 << 48 << 73 << 61 << -1;
    QTest::newRow("9: nine cells framed") << QPoint(20, 15) << 9 << 24 << 97 << 61 << -1;
    QTest::newRow("3 at the bottom right corner: the frame clipped")
        << QPoint(39, 29) << 3 << 48 << 65 << 52 << 73;
    QTest::newRow("9 at the top left corner: the frame clipped") << QPoint(0, 0) << 9 << 56 << 97 << 70 << 24;
}

// The loupe frames the sample as far as it lies in the picture, black inside white like the hot
// spot's own frame; at one pixel only the hot spot's frame is drawn.
void tst_Loupe::sampleOutline()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(int, size);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, row);
    QFETCH(int, clipped);
    Loupe loupe;
    loupe.SetPicture(std::make_shared<ImagePicture>(checker()));
    loupe.SetHotSpot(hotSpot);
    loupe.SetSampleSize(size);
    QCOMPARE(loupe.SampleSize(), size);
    const QImage drawn = loupe.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto at = [&](int x) { return QColor(drawn.pixel(x, row)); };
    if (left < 0) {
        // Where a frame of three would be, the cells' own colours.
        for (int x : {47, 48, 73, 74})
            QVERIFY2(at(x) != QColor(Qt::black) && at(x) != QColor(Qt::white),
                     qPrintable(QString::number(x)));
        return;
    }
    QCOMPARE(at(left), QColor(Qt::black));
    QCOMPARE(at(left - 1), QColor(Qt::white));
    QCOMPARE(at(right), QColor(Qt::black));
    QCOMPARE(at(right + 1), QColor(Qt::white));
    if (clipped >= 0)
        QCOMPARE(at(clipped), QColor(128, 128, 128));
}

void tst_Loupe::sampleColour_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("code");
    QTest::newRow("1: the pixel") << QPoint(20, 15) << 1 << "#FF000A";
    // Five odd pixels, four even: red 141.7, green 44.4, blue 10.4.
    QTest::newRow("3: the mean of nine") << QPoint(20, 15) << 3 << "#8E2C0A";
    // 41 odd, 40 even: red 129.07, green 49.4, blue 10.49.
    QTest::newRow("9: the mean of 81") << QPoint(20, 15) << 9 << "#81310A";
    // Two of each: red 127.5, green 50, blue 10.5, each half rounded up.
    QTest::newRow("3 at the bottom right corner: four pixels") << QPoint(39, 29) << 3 << "#80320B";
    // A size that is not a sample's leaves the size as it was.
    QTest::newRow("an even size left aside") << QPoint(20, 15) << 4 << "#FF000A";
}

// The colour the pick takes, and the one the loupe's swatch shows, is the sample's.
void tst_Loupe::sampleColour()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(int, size);
    QFETCH(QString, code);
    Loupe loupe;
    loupe.SetPicture(std::make_shared<ImagePicture>(checker()));
    loupe.SetHotSpot(hotSpot);
    loupe.SetSampleSize(size);
    QRgb colour = 0;
    QVERIFY(loupe.HotSpotColour(colour));
    QCOMPARE(QColor(colour).name(QColor::HexRgb).toUpper(), code);
    // The swatch beside the code, below the cells.
    const QImage drawn = loupe.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint swatch(1 + 2 + 6, 1 + Loupe::Cells * Loupe::CellSize + 3 + 6);
    QCOMPARE(QColor(drawn.pixel(swatch)).name(QColor::HexRgb).toUpper(), code);
}

TAVRIN_TEST_MAIN(tst_Loupe)
#include "tst_loupe.moc"
