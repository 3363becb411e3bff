// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The still picture's window of a pick in a Wayland session: it draws the picture over its screen,
// and says once, after its first frame, that the frame is drawn (the loupe waits for that).
#include "TestMain.h"

#include <StillScreen.h>

#include <QSignalSpy>

class tst_StillScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstFrameDrawnOnce_data();
    void firstFrameDrawnOnce();
};

void tst_StillScreen::firstFrameDrawnOnce_data()
{
    QTest::addColumn<int>("repaints");
    QTest::newRow("the first frame alone") << 0;
    QTest::newRow("three frames after it") << 3;
}

// Told after the first frame and only then, however often the window draws again (its crosshair
// moved, say); the frame holds the picture.
void tst_StillScreen::firstFrameDrawnOnce()
{
    QFETCH(int, repaints);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(0x1a, 0x2b, 0x3c));
    picture.setPixel(10, 20, qRgb(0xf0, 0x60, 0x0f));
    StillScreen still(QRect(0, 0, 64, 48));
    still.SetPicture(picture);
    QSignalSpy drawn(&still, &StillScreen::FirstFrameDrawn);
    QCoreApplication::processEvents();
    QCOMPARE(drawn.count(), 0);

    still.show();
    QVERIFY(QTest::qWaitForWindowExposed(&still));
    QVERIFY(drawn.wait(2000));
    for (int i = 0; i < repaints; ++i) {
        still.SetMark(QPoint(30 + i, 30));
        still.repaint();
    }
    QTest::qWait(50);
    QCOMPARE(drawn.count(), 1);
    const QImage frame = still.grab().toImage();
    QCOMPARE(QColor(frame.pixel(10, 20)), QColor(0xf0, 0x60, 0x0f));
    QCOMPARE(QColor(frame.pixel(50, 5)), QColor(0x1a, 0x2b, 0x3c));
}

TAVRIN_TEST_MAIN(tst_StillScreen)
#include "tst_stillscreen.moc"
