// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X screen's points in the compositor's still picture and back: one to one at scale 1, the
// pixel under the hot spot with a picture twice the screen's size, each axis by its own ratio, and
// never outside the picture or the screen. With monitors: each point in its monitor's part of the
// picture, points between the monitors on the nearest one, and the arrows kept on the monitors.
#include <PictureMap.h>

#include <QTest>

#include <algorithm>

// Checks the conversions between screen points and picture pixels against tables of expected
// results. The tests come in pairs: a _data slot declares named columns and fills rows, then Qt
// Test runs the slot of the same name once for each row, which fetches the columns by name. The
// first two pairs hand a screen size and a picture size straight to the conversions. The other
// three first pass monitors, screen and picture through LayOutPicture and give the resulting
// layout to PicturePixel, ScreenPointOf or MovedPixel. Rows share nothing but the constant monitor
// layouts, so they can run in any order.
class tst_PictureMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturePixel_data();
    void picturePixel();
    void screenPoint_data();
    void screenPoint();
    void monitorPixel_data();
    void monitorPixel();
    void monitorPoint_data();
    void monitorPoint();
    void movedPixel_data();
    void movedPixel();
};

namespace {

using Monitors = QList<QRect>;

// Two monitors of GNOME's layout of logical monitors, as measured in GNOME Shell 43 with one at scale
// 1 and one at scale 2: the X screen is the logical layout, the picture that layout at scale 2.
const Monitors sideBySide = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 800, 600)};
// The second monitor starts 300 down and covers rows 300 to 899, so the screen has a gap above it
// as well as below it. The rows that go up from a monitor need that upper gap.
const Monitors offset = {QRect(0, 0, 1280, 1024), QRect(1280, 300, 800, 600)};
// The width is both monitors together, 1280 + 800, and the height is the taller one's. This
// rectangle therefore holds points that lie on no monitor, such as (2000, 800) in the side by side
// layout.
const QSize mixedScreen(2080, 1024);
const QSize mixedPicture(4160, 2048);
// A monitor at scale 1 beside one at 1.25, whose logical width 1366 falls on no whole pixel at 1.25
// (1707.5): the picture, 2646x1024 at 1.25 rounded, is 3308x1280, the second monitor's first whole
// pixel 1708.
const Monitors fractional = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1280, 1024)};
const QSize fractionalScreen(2646, 1024);
const QSize fractionalPicture(3308, 1280);

} // namespace

// Values are streamed in the order of the columns, and the test fetches them by these names, so a
// renamed or reordered column has to change in the rows and in picturePixel() too. Results round
// down, and a point outside is first brought to the nearest edge of the screen.
void tst_PictureMap::picturePixel_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("pixel");
    const QSize screen(1280, 1024);
    const QSize twice(2560, 2048);
    QTest::newRow("scale 1, the origin") << screen << screen << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("scale 1, inside") << screen << screen << QPoint(37, 911) << QPoint(37, 911);
    QTest::newRow("scale 1, the last pixel") << screen << screen << QPoint(1279, 1023) << QPoint(1279, 1023);
    QTest::newRow("scale 2, the origin") << screen << twice << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("scale 2, one pixel in") << screen << twice << QPoint(1, 1) << QPoint(2, 2);
    QTest::newRow("scale 2, inside") << screen << twice << QPoint(37, 911) << QPoint(74, 1822);
    QTest::newRow("scale 2, the last pixel") << screen << twice << QPoint(1279, 1023) << QPoint(2558, 2046);
    // Both axes land on a half and drop it: 3 * 1920 / 1280 = 4.5 gives 4, and 5 * 1200 / 800 =
    // 7.5 gives 7. Rounding to the nearest would give 5 and 8.
    QTest::newRow("scale 1.5") << QSize(1280, 800) << QSize(1920, 1200) << QPoint(3, 5) << QPoint(4, 7);
    QTest::newRow("each axis its own ratio")
        << QSize(1000, 1000) << QSize(2000, 1000) << QPoint(10, 10) << QPoint(20, 10);
    QTest::newRow("left of and above the screen") << screen << twice << QPoint(-5, -1) << QPoint(0, 0);
    // The point is limited before it is scaled: 1280 becomes 1279 and 5000 becomes 1023, which
    // double to 2558 and 2046. Limiting the scaled result to the picture instead would give 2559
    // and 2047.
    QTest::newRow("right of and below the screen")
        << screen << twice << QPoint(1280, 5000) << QPoint(2558, 2046);
    QTest::newRow("a picture smaller than the screen")
        << screen << QSize(640, 512) << QPoint(3, 3) << QPoint(1, 1);
    // An empty size on either side leaves no ratio to scale by. The expected answer is then the
    // origin, whatever the point.
    QTest::newRow("no screen") << QSize() << twice << QPoint(3, 3) << QPoint(0, 0);
    QTest::newRow("no picture") << screen << QSize() << QPoint(3, 3) << QPoint(0, 0);
}

void tst_PictureMap::picturePixel()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(QPoint, point);
    QFETCH(QPoint, pixel);
    QCOMPARE(PicturePixel(point, screen, picture), pixel);
}

// The way back also rounds down, so at scale 2 the pixels 74 and 75 both belong to point 37. A
// pixel outside the picture is limited to it first: 9000 becomes 2047, and half of that rounds
// down to 1023.
void tst_PictureMap::screenPoint_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("point");
    const QSize screen(1280, 1024);
    const QSize twice(2560, 2048);
    QTest::newRow("scale 1") << screen << screen << QPoint(37, 911) << QPoint(37, 911);
    QTest::newRow("scale 2, the even pixel") << screen << twice << QPoint(74, 1822) << QPoint(37, 911);
    QTest::newRow("scale 2, the odd pixel") << screen << twice << QPoint(75, 1823) << QPoint(37, 911);
    QTest::newRow("scale 2, the last pixel") << screen << twice << QPoint(2559, 2047) << QPoint(1279, 1023);
    QTest::newRow("outside the picture") << screen << twice << QPoint(-3, 9000) << QPoint(0, 1023);
}

void tst_PictureMap::screenPoint()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, point);
    QCOMPARE(ScreenPointOf(pixel, screen, picture), point);
    // The X pixel that shows a picture's pixel maps back to the first of the pixels it covers.
    const QPoint back = PicturePixel(point, screen, picture);
    // With a picture no smaller than the screen, going back can only reach the same pixel or an
    // earlier one: 75 gives point 37, which gives 74. The qMax is for pixels left of or above the
    // picture, where -3 gives point 0 and pixel 0, which is greater than -3. A row with a picture
    // smaller than the screen could break this check.
    QVERIFY(back.x() <= qMax(pixel.x(), 0) && back.y() <= qMax(pixel.y(), 0));
}

// The rows marked "as one ratio" give what the ratio of the whole picture to the whole screen gives
// as well; the others differ from it.
void tst_PictureMap::monitorPixel_data()
{
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("side by side, the first monitor's last column (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(1279, 500) << QPoint(2558, 1000);
    QTest::newRow("side by side, the second monitor's first pixel (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(1280, 0) << QPoint(2560, 0);
    QTest::newRow("side by side, the second monitor's last pixel (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(2079, 599) << QPoint(4158, 1198);
    // The point is in the gap below the second monitor, 201 rows under its last row 599 but 721
    // columns right of the first monitor's last column. The second is nearer, so only y changes,
    // to 599, and doubles to 1198. One ratio for the whole screen would give 1600, a row that
    // shows no monitor.
    QTest::newRow("side by side, below the second monitor: onto its last row")
        << sideBySide << mixedScreen << mixedPicture << QPoint(2000, 800) << QPoint(4000, 1198);
    QTest::newRow("offset, the lower monitor's top left (as one ratio)")
        << offset << mixedScreen << mixedPicture << QPoint(1280, 300) << QPoint(2560, 600);
    // A close choice between the monitors: the point is 200 rows above the lower monitor and 221
    // columns right of the first one. It goes to the lower monitor's row 300, which is row 600 of
    // the picture.
    QTest::newRow("offset, above the lower monitor: onto its first row")
        << offset << mixedScreen << mixedPicture << QPoint(1500, 100) << QPoint(3000, 600);
    // The point is left of both monitors, and the first is the nearer. Its x becomes 0 while y
    // keeps its 100, doubled to 200.
    QTest::newRow("offset, left of the screen beside the lower monitor: onto the first")
        << offset << mixedScreen << mixedPicture << QPoint(-40, 100) << QPoint(0, 200);
    // The ratio is 3308 / 2646, a little over 1.25, so point 1366 falls at about 1707.76. Rounding
    // down would give 1707, a pixel that still shows part of the first monitor, so the result is
    // raised to 1708.
    QTest::newRow("scale 1.25, the second monitor's first column: its own first whole pixel")
        << fractional << fractionalScreen << fractionalPicture << QPoint(1366, 0) << QPoint(1708, 0);
    QTest::newRow("scale 1.25, the first monitor's last column (as one ratio)")
        << fractional << fractionalScreen << fractionalPicture << QPoint(1365, 0) << QPoint(1706, 0);
    QTest::newRow("scale 1.25, the second monitor's last pixel (as one ratio)")
        << fractional << fractionalScreen << fractionalPicture << QPoint(2645, 1023) << QPoint(3306, 1278);
    QTest::newRow("scale 1.25, the first monitor's last row (as one ratio)")
        << fractional << fractionalScreen << fractionalPicture << QPoint(100, 767) << QPoint(125, 958);
    QTest::newRow("scale 1.25, below the first monitor: onto its last row")
        << fractional << fractionalScreen << fractionalPicture << QPoint(100, 900) << QPoint(125, 958);
    // The second monitor would end at column 2279, but the screen ends at 2079. Only the part on
    // the screen counts, and the ratio stays 2, so the screen's last pixel still gives (4158,
    // 2046).
    QTest::newRow("a monitor reaching past the screen is cut to it (as one ratio)")
        << Monitors{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1000, 1024)} << mixedScreen << mixedPicture
        << QPoint(2079, 1023) << QPoint(4158, 2046);
    QTest::newRow("no monitors: the screen is one (as one ratio)")
        << Monitors{} << QSize(1280, 1024) << QSize(2560, 2048) << QPoint(37, 911) << QPoint(74, 1822);
    // A monitor wholly off the screen has nothing left once it is cut to it. The layout then has
    // to come out as with an empty list, or there would be no monitor to place the point on.
    QTest::newRow("no monitor on the screen: the screen is one (as one ratio)")
        << Monitors{QRect(5000, 0, 100, 100)} << QSize(1280, 1024) << QSize(2560, 2048) << QPoint(37, 911)
        << QPoint(74, 1822);
    QTest::newRow("no picture") << sideBySide << mixedScreen << QSize() << QPoint(3, 3) << QPoint(0, 0);
}

void tst_PictureMap::monitorPixel()
{
    QFETCH(Monitors, monitors);
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(QPoint, point);
    QFETCH(QPoint, pixel);
    QCOMPARE(PicturePixel(point, LayOutPicture(monitors, screen, picture)), pixel);
}

void tst_PictureMap::monitorPoint_data()
{
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("side by side, the second monitor's second pixel (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(2561, 1) << QPoint(1280, 0);
    QTest::newRow("side by side, below the second monitor: onto its last row")
        << sideBySide << mixedScreen << mixedPicture << QPoint(3000, 1500) << QPoint(1500, 599);
    QTest::newRow("offset, above the lower monitor: onto its first row")
        << offset << mixedScreen << mixedPicture << QPoint(3400, 400) << QPoint(1700, 300);
    // The reverse of the raised pixel in monitorPixel_data(): 1708 * 2646 / 3308 is about 1366.2,
    // so it gives 1366. Its neighbour 1707 gives about 1365.4 and goes to the first monitor, so
    // the shared pixel has one owner.
    QTest::newRow("scale 1.25, the second monitor's first whole pixel: back onto it")
        << fractional << fractionalScreen << fractionalPicture << QPoint(1708, 0) << QPoint(1366, 0);
    QTest::newRow("scale 1.25, the pixel the two monitors share (as one ratio)")
        << fractional << fractionalScreen << fractionalPicture << QPoint(1707, 0) << QPoint(1365, 0);
    // The first monitor's picture is 960 rows high, so row 1100 becomes 959, and 959 / 1.25 =
    // 767.2 gives 767. The column gives 99 and not 100, because 125 * 2646 / 3308 is just under
    // 100. Point 100 still maps to pixel 125, so the two directions are not exact inverses.
    QTest::newRow("scale 1.25, below the first monitor: onto its last row")
        << fractional << fractionalScreen << fractionalPicture << QPoint(125, 1100) << QPoint(99, 767);
}

void tst_PictureMap::monitorPoint()
{
    QFETCH(Monitors, monitors);
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, point);
    const PictureLayout layout = LayOutPicture(monitors, screen, picture);
    QCOMPARE(ScreenPointOf(pixel, layout), point);
    // The point is on a monitor, and maps back into that monitor's picture.
    const auto monitor = std::find_if(layout.screens.begin(), layout.screens.end(),
                                      [&](const QRect &rect) { return rect.contains(point); });
    // This has to come before the next check, which uses the iterator's position as an index and
    // would read past the end if no monitor held the point.
    QVERIFY(monitor != layout.screens.end());
    // The screens and pictures of a layout run in parallel: the same index means the same monitor
    // in both.
    QVERIFY(layout.pictures[monitor - layout.screens.begin()].contains(PicturePixel(point, layout)));
}

// The step is in pixels of the picture, not in points of the screen. At scale 2 a move by 1 goes
// from 10 to 11, though both pixels show the same point, so odd pixels can be reached here.
void tst_PictureMap::movedPixel_data()
{
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("one pixel inside a monitor (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(10, 10) << QPoint(1, 0) << QPoint(11, 10);
    QTest::newRow("from the second monitor into the first (as one ratio)")
        << offset << mixedScreen << mixedPicture << QPoint(2560, 700) << QPoint(-1, 0) << QPoint(2559, 700);
    QTest::newRow("ten past the first monitor's right edge into the second (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(2555, 100) << QPoint(10, 0)
        << QPoint(2565, 100);
    // One row up is 599, in the gap above the lower monitor. That monitor is one row away and the
    // first is much further, so the pixel returns to row 600.
    QTest::newRow("up from the lower monitor's first row: it stays")
        << offset << mixedScreen << mixedPicture << QPoint(3000, 600) << QPoint(0, -1) << QPoint(3000, 600);
    // Row 1205 is past the second monitor's last picture row, 1199, and the move is cut short
    // there. It ends on 1199 and not on 1198, as the pixel is limited in the picture without a
    // detour through a screen point.
    QTest::newRow("ten down from near the second monitor's bottom: onto its last row")
        << sideBySide << mixedScreen << mixedPicture << QPoint(3000, 1195) << QPoint(0, 10)
        << QPoint(3000, 1199);
    // The target (2565, 1500) is six columns past the first monitor but 301 rows below the second,
    // so the nearest monitor is the one it came from.
    QTest::newRow("ten right from the first monitor's edge beside no monitor: onto its edge")
        << sideBySide << mixedScreen << mixedPicture << QPoint(2555, 1500) << QPoint(10, 0)
        << QPoint(2559, 1500);
    QTest::newRow("right at the picture's right edge: it stays (as one ratio)")
        << sideBySide << mixedScreen << mixedPicture << QPoint(4159, 10) << QPoint(1, 0) << QPoint(4159, 10);
    QTest::newRow("ten left at one monitor's left edge: onto it (as one ratio)")
        << Monitors{} << QSize(1280, 1024) << QSize(2560, 2048) << QPoint(3, 5) << QPoint(-10, 0)
        << QPoint(0, 5);
    // Without a picture the result is the origin, not the pixel that was passed in.
    QTest::newRow("no picture") << sideBySide << mixedScreen << QSize() << QPoint(3, 5) << QPoint(1, 0)
                                << QPoint(0, 0);
}

void tst_PictureMap::movedPixel()
{
    QFETCH(Monitors, monitors);
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, by);
    QFETCH(QPoint, moved);
    QCOMPARE(MovedPixel(pixel, by, LayOutPicture(monitors, screen, picture)), moved);
}

// No application object is created; the tests work on plain values and need no event loop.
QTEST_APPLESS_MAIN(tst_PictureMap)
#include "tst_picturemap.moc"
