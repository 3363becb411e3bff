// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop portal's screenshot file: which URIs name a local file, which files are read, which
// are refused before their pixels are decoded, and which are removed.
#include "ScreenshotFiles.h"

#include <ScreenshotFile.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

Q_DECLARE_METATYPE(ScreenshotProblem)
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_ScreenshotFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localPath_data();
    void localPath();
    void sizeAllowed_data();
    void sizeAllowed();
    void read_data();
    void read();
    void everyProblemNamed();
};

void tst_ScreenshotFile::localPath_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("path"); // empty: refused
    QTest::newRow("file:///") << "file:///tmp/Screenshot.png"
                              << "/tmp/Screenshot.png";
    QTest::newRow("file:/, no authority") << "file:/tmp/Screenshot.png"
                                          << "/tmp/Screenshot.png";
    QTest::newRow("localhost") << "file://localhost/tmp/a.png"
                               << "/tmp/a.png";
    QTest::newRow("LOCALHOST") << "file://LOCALHOST/tmp/a.png"
                               << "/tmp/a.png";
    QTest::newRow("FILE: scheme") << "FILE:///tmp/a.png"
                                  << "/tmp/a.png";
    QTest::newRow("escaped space and UTF-8") << "file:///home/u/Kuvat/Kuvakaappaus%20%C3%A4.png"
                                             << "/home/u/Kuvat/Kuvakaappaus \u00e4.png";
    QTest::newRow("another host") << "file://elsewhere/tmp/a.png"
                                  << "";
    QTest::newRow("http") << "http://localhost/tmp/a.png"
                          << "";
    QTest::newRow("a document portal's path without scheme") << "/tmp/a.png"
                                                             << "";
    QTest::newRow("relative") << "file:a.png"
                              << "";
    QTest::newRow("a query") << "file:///tmp/a.png?x=1"
                             << "";
    QTest::newRow("a fragment") << "file:///tmp/a.png#x"
                                << "";
    QTest::newRow("a user") << "file://me@localhost/tmp/a.png"
                            << "";
    QTest::newRow("an escaped NUL") << "file:///tmp/a%00.png"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("data:") << "data:image/png;base64,iVBORw0KGgo="
                           << "";
}

void tst_ScreenshotFile::localPath()
{
    QFETCH(QString, uri);
    QFETCH(QString, path);
    const auto local = ScreenshotLocalPath(uri);
    QCOMPARE(local.value_or(QString()), path);
    QCOMPARE(local.has_value(), !path.isEmpty());
}

void tst_ScreenshotFile::sizeAllowed_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("the screen's size") << QSize(1920, 1080) << QSize(1920, 1080) << true;
    QTest::newRow("twice the screen's size") << QSize(3840, 2160) << QSize(1920, 1080) << true;
    QTest::newRow("a pixel more than four times") << QSize(3841, 2160) << QSize(1920, 1080) << false;
    QTest::newRow("monitors side by side, same pixels") << QSize(7680, 540) << QSize(1920, 1080) << true;
    QTest::newRow("30000x30000") << QSize(30000, 30000) << QSize(1920, 1080) << false;
    QTest::newRow("30000x30000, screen unknown") << QSize(30000, 30000) << QSize() << false;
    QTest::newRow("16384 a side, screen unknown") << QSize(16384, 16384) << QSize() << true;
    QTest::newRow("16385 wide, on a screen that large") << QSize(16385, 100) << QSize(16384, 16384) << false;
    QTest::newRow("empty") << QSize(0, 10) << QSize(1920, 1080) << false;
    QTest::newRow("negative") << QSize(-1, -1) << QSize(1920, 1080) << false;
}

void tst_ScreenshotFile::sizeAllowed()
{
    QFETCH(QSize, size);
    QFETCH(QSize, screen);
    QFETCH(bool, allowed);
    ScreenshotLimits limits;
    limits.screen = screen;
    QCOMPARE(ScreenshotSizeAllowed(size, limits), allowed);
}

void tst_ScreenshotFile::read_data()
{
    using P = ScreenshotProblem;
    QTest::addColumn<QString>("file");    // what stands at the path
    QTest::addColumn<int>("age");         // seconds the file's time lies before the request
    QTest::addColumn<qint64>("maxBytes"); // 0: the default
    QTest::addColumn<ScreenshotProblem>("problem");
    QTest::addColumn<bool>("removed");
    QTest::newRow("a known PNG") << "png" << 0 << qint64(0) << P::None << true;
    QTest::newRow("a known PNG written a second before the request")
        << "png" << 1 << qint64(0) << P::None << true;
    QTest::newRow("an older PNG is read and kept") << "png" << 3600 << qint64(0) << P::None << false;
    QTest::newRow("twice the screen's size") << "png twice" << 0 << qint64(0) << P::None << true;
    QTest::newRow("more than four times the screen's pixels")
        << "png too large" << 0 << qint64(0) << P::TooManyPixels << true;
    QTest::newRow("a header claiming 30000x30000")
        << "header 30000x30000" << 0 << qint64(0) << P::TooManyPixels << true;
    QTest::newRow("an older header claiming 30000x30000")
        << "header 30000x30000" << 3600 << qint64(0) << P::TooManyPixels << false;
    QTest::newRow("a header within the screen, no pixels")
        << "header 8x6" << 0 << qint64(0) << P::CannotDecode << true;
    QTest::newRow("a PNG cut short") << "png cut" << 0 << qint64(0) << P::CannotDecode << true;
    QTest::newRow("a BMP") << "bmp" << 0 << qint64(0) << P::NotPng << true;
    QTest::newRow("text") << "text" << 0 << qint64(0) << P::NotPng << true;
    QTest::newRow("empty") << "empty" << 0 << qint64(0) << P::NotPng << true;
    QTest::newRow("more bytes than allowed") << "png" << 0 << qint64(64) << P::FileTooBig << true;
    QTest::newRow("missing") << "missing" << 0 << qint64(0) << P::NoFile << false;
    QTest::newRow("a link to a PNG") << "link" << 0 << qint64(0) << P::NotRegularFile << false;
    QTest::newRow("a directory") << "directory" << 0 << qint64(0) << P::NotRegularFile << false;
    QTest::newRow("a FIFO") << "fifo" << 0 << qint64(0) << P::NotRegularFile << false;
}

void tst_ScreenshotFile::read()
{
    QFETCH(QString, file);
    QFETCH(int, age);
    QFETCH(qint64, maxBytes);
    QFETCH(ScreenshotProblem, problem);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    const QString target = dir.filePath(QStringLiteral("elsewhere.png"));
    const QImage known = KnownPicture(8, 6);
    QByteArray png;
    {
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(known.save(&buffer, "PNG"));
    }
    QImage expected;
    if (file == QLatin1String("png")) {
        QVERIFY(WriteFile(path, png));
        expected = known;
    } else if (file == QLatin1String("png twice") || file == QLatin1String("png too large")) {
        expected = KnownPicture(file == QLatin1String("png twice") ? 16 : 17, 12);
        QVERIFY(expected.save(path, "PNG"));
    } else if (file.startsWith(QLatin1String("header "))) {
        const QStringList size = file.mid(7).split(u'x');
        QVERIFY(WriteFile(path, PngHeader(size[0].toUInt(), size[1].toUInt())));
    } else if (file == QLatin1String("png cut")) {
        QVERIFY(WriteFile(path, png.left(png.size() - 20)));
    } else if (file == QLatin1String("bmp")) {
        QVERIFY(known.save(path, "BMP"));
    } else if (file == QLatin1String("text")) {
        QVERIFY(WriteFile(path, "not a picture\n"));
    } else if (file == QLatin1String("empty")) {
        QVERIFY(WriteFile(path, QByteArray()));
    } else if (file == QLatin1String("link")) {
        QVERIFY(WriteFile(target, png));
        QVERIFY(QFile::link(target, path));
    } else if (file == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Screenshot.png")));
    } else if (file == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QCOMPARE(file, QStringLiteral("missing"));
    }
    // The request started now; the file was written `age` seconds before.
    const QDateTime requestStart = QDateTime::currentDateTime();
    if (age > 0 && file != QLatin1String("link")) {
        const qint64 then = requestStart.toSecsSinceEpoch() - age;
        const struct utimbuf times = {then, then};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
    // The screen of the picture of 8x6, twice over on each side at most.
    ScreenshotLimits limits;
    limits.screen = QSize(8, 6);
    if (maxBytes > 0)
        limits.maxBytes = maxBytes;

    const ScreenshotRead read = ReadScreenshotFile(path, limits, requestStart);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.removed, removed);
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(),
             file != QLatin1String("missing") && !removed);
    if (file == QLatin1String("link"))
        QVERIFY(QFileInfo::exists(target));
    if (problem == ScreenshotProblem::None) {
        QCOMPARE(read.image.size(), expected.size());
        QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), expected);
    } else {
        QVERIFY(read.image.isNull());
    }
}

void tst_ScreenshotFile::everyProblemNamed()
{
    QStringList seen;
    for (int i = int(ScreenshotProblem::NoInterface); i <= int(ScreenshotProblem::CannotDecode); ++i) {
        const QString text = ScreenshotProblemText(ScreenshotProblem(i));
        QVERIFY(!text.isEmpty());
        QVERIFY2(!seen.contains(text), qPrintable(text));
        seen << text;
    }
}

QTEST_GUILESS_MAIN(tst_ScreenshotFile)
#include "tst_screenshotfile.moc"
