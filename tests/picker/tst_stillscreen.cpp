// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The still picture's window of a pick in a Wayland session: it draws the picture over its screen,
// and says once, after its first frame, that the frame is drawn (the loupe waits for that); a mark
// moved draws again only where the crosshair was and where it is.
#include "TestMain.h"

#include <StillScreen.h>

#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QPoint>)

class tst_StillScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstFrameDrawnOnce_data();
    void firstFrameDrawnOnce();
    void markRepaintsItsOwn_data();
    void markRepaintsItsOwn();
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

namespace {
// The regions of the paint events that `widget` gets.
class PaintRecord : public QObject
{
public:
    explicit PaintRecord(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
};

// The crosshair's extent around a point of the window: its arms of 10 pixels and the black line's
// shift, with a pixel to spare.
QRect crosshair(QPoint at)
{
    return QRect(at - QPoint(11, 11), QSize(23, 23));
}
} // namespace

void tst_StillScreen::markRepaintsItsOwn_data()
{
    QTest::addColumn<std::optional<QPoint>>("before");
    QTest::addColumn<std::optional<QPoint>>("after");
    QTest::newRow("a mark put") << std::optional<QPoint>() << std::optional(QPoint(70, 50));
    QTest::newRow("a mark moved a pixel") << std::optional(QPoint(70, 50)) << std::optional(QPoint(71, 50));
    QTest::newRow("a mark moved afar") << std::optional(QPoint(40, 30)) << std::optional(QPoint(120, 90));
    QTest::newRow("a mark taken away") << std::optional(QPoint(70, 50)) << std::optional<QPoint>();
}

// The arrow keys move the mark over a picture as large as the screens: the window draws again
// where the old crosshair was and where the new one is, nothing else; the old is gone from the
// frame, the new in it.
void tst_StillScreen::markRepaintsItsOwn()
{
    QFETCH(std::optional<QPoint>, before);
    QFETCH(std::optional<QPoint>, after);
    const QRgb background = qRgb(0x1a, 0x2b, 0x3c);
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(background);
    // The window's origin away from the X screen's, whose points the marks are.
    const QPoint origin(20, 10);
    StillScreen still(QRect(origin, QSize(160, 120)));
    still.SetPicture(picture);
    QSignalSpy drawn(&still, &StillScreen::FirstFrameDrawn);
    still.SetMark(before);
    still.show();
    QVERIFY(QTest::qWaitForWindowExposed(&still));
    QVERIFY(drawn.wait(2000));

    PaintRecord record(&still);
    still.SetMark(after);
    QTRY_VERIFY(record.paints > 0);
    QRegion expected;
    for (const std::optional<QPoint> &mark : {before, after}) {
        if (mark)
            expected += crosshair(*mark - origin);
    }
    QVERIFY2((record.painted - expected).isEmpty(),
             qPrintable(QStringLiteral("painted beyond the crosshairs: %1 rectangles, bounds %2,%3 %4x%5")
                            .arg(record.painted.rectCount())
                            .arg(record.painted.boundingRect().x())
                            .arg(record.painted.boundingRect().y())
                            .arg(record.painted.boundingRect().width())
                            .arg(record.painted.boundingRect().height())));

    // The frame as the window holds it (its backing store, not drawn afresh as grab() would) is
    // the frame of a window that drew the whole picture with the new mark.
    StillScreen whole(QRect(origin, QSize(160, 120)));
    whole.SetPicture(picture);
    whole.SetMark(after);
    const QImage expectedFrame = whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage frame =
        still.screen()->grabWindow(still.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(frame.size(), expectedFrame.size());
    QCOMPARE(frame, expectedFrame);
    // And that frame holds the new crosshair alone: an arm's pixel, 5 to the right of the point, is
    // white with the black line below it.
    if (after) {
        QCOMPARE(QColor(frame.pixel(*after - origin + QPoint(5, 0))), QColor(Qt::white));
        QCOMPARE(QColor(frame.pixel(*after - origin + QPoint(5, 1))), QColor(Qt::black));
    }
    if (before && (!after || (*after - *before).manhattanLength() > 30))
        QCOMPARE(QColor(frame.pixel(*before - origin + QPoint(5, 0))), QColor(background));
}

TAVRIN_TEST_MAIN(tst_StillScreen)
#include "tst_stillscreen.moc"
