// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The X screen's points in the compositor's still picture and back: one to one at scale 1, the
// pixel under the hot spot with a picture twice the screen's size, each axis by its own ratio, and
// never outside the picture or the screen.
#include <PictureMap.h>

#include <QTest>

class tst_PictureMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturePixel_data();
    void picturePixel();
    void screenPoint_data();
    void screenPoint();
};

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
    QTest::newRow("scale 1.5") << QSize(1280, 800) << QSize(1920, 1200) << QPoint(3, 5) << QPoint(4, 7);
    QTest::newRow("each axis its own ratio")
        << QSize(1000, 1000) << QSize(2000, 1000) << QPoint(10, 10) << QPoint(20, 10);
    QTest::newRow("left of and above the screen") << screen << twice << QPoint(-5, -1) << QPoint(0, 0);
    QTest::newRow("right of and below the screen")
        << screen << twice << QPoint(1280, 5000) << QPoint(2558, 2046);
    QTest::newRow("a picture smaller than the screen")
        << screen << QSize(640, 512) << QPoint(3, 3) << QPoint(1, 1);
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
    QVERIFY(back.x() <= qMax(pixel.x(), 0) && back.y() <= qMax(pixel.y(), 0));
}

QTEST_APPLESS_MAIN(tst_PictureMap)
#include "tst_picturemap.moc"
