// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's share of a pick's start in a Wayland session, once the portal has answered: the
// portal's screenshot file checked, its header read and its pixels decoded into memory, at the
// screen sizes of 1280x1024 and 1920x1080. The picture holds what a desktop shows: flat areas,
// edges and text-like detail. The file's time lies before the request, so it is kept between
// iterations.
// Run: build-bench/bench/bench_screenshot [-median 21]
#include "ScreenshotFiles.h"

#include <ScreenshotFile.h>

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <utime.h>

class bench_Screenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
};

void bench_Screenshot::read_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void bench_Screenshot::read()
{
    QFETCH(QSize, screen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    QImage desktop(screen, QImage::Format_RGB32);
    desktop.fill(QColor(0x3465A4));
    {
        QPainter painter(&desktop);
        QRandomGenerator random(33);
        for (int i = 0; i < 12; ++i) {
            const QRect window(40 + 90 * i, 30 + 60 * i, 480, 320);
            painter.fillRect(window, QColor::fromHsv((30 * i) % 360, 40, 240));
            painter.drawImage(window.topLeft() + QPoint(10, 10), KnownPicture(64, 48));
            // Lines of text-like marks: short dark strokes of varying widths.
            for (int line = 0; line < 12; ++line)
                for (int x = 10; x < 460; x += 4 + random.bounded(6))
                    painter.fillRect(window.left() + x, window.top() + 70 + 18 * line, 1 + random.bounded(3),
                                     6 + random.bounded(6), QColor(0x2E3436));
        }
    }
    QVERIFY(desktop.save(path, "PNG"));
    const QDateTime requestStart = QDateTime::currentDateTime();
    const time_t then = requestStart.toSecsSinceEpoch() - 3600;
    const struct utimbuf times = {then, then};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    ScreenshotLimits limits;
    limits.screen = screen;
    ScreenshotRead read;
    QBENCHMARK
    {
        read = ReadScreenshotFile(path, limits, requestStart);
    }
    QCOMPARE(read.problem, ScreenshotProblem::None);
    QCOMPARE(read.image.size(), screen);
    QVERIFY(!read.removed);
}

QTEST_GUILESS_MAIN(bench_Screenshot)
#include "bench_screenshot.moc"
