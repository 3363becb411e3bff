// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop portal's screenshot file: which URIs name a local file, which files are read, which
// are refused before their pixels are decoded, and which are removed.
#include "ScreenshotFiles.h"

#include <ScreenshotFile.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// Drives the functions of ScreenshotFile.h from the URI to the pixels: the path taken from a URI,
// the size check, the reading of a file with its removal afterwards, and the PNG decoder by
// itself. read() builds one file per row in its own temporary directory, then compares the
// reported outcome with what is left on disk. decode() stays in memory: decode_data() makes PNGs,
// damages some of them through the helpers in the unnamed namespace, and Qt's own reader supplies
// the expected pixels. Both use a screen of 8x6, so the limit of four times its pixels is 192.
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
    void decode_data();
    void decode();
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
    // The escapes are decoded as UTF-8: %20 is a space, and the two bytes %C3%A4 are the one
    // character U+00E4.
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
    // Decoded, %00 is a zero byte, where C file calls end a path: this name would open /tmp/a
    // instead.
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
    // value_or() turns a refusal into an empty string, so the comparison above cannot tell the two
    // apart. This one demands that a refusal is an empty optional and not an optional holding an
    // empty path.
    QCOMPARE(local.has_value(), !path.isEmpty());
}

void tst_ScreenshotFile::sizeAllowed_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("the screen's size") << QSize(1920, 1080) << QSize(1920, 1080) << true;
    // 3840 * 2160 is 8,294,400, exactly four times the 2,073,600 pixels of the screen, so the
    // limit itself is still allowed. The next row has 8,296,560.
    QTest::newRow("twice the screen's size") << QSize(3840, 2160) << QSize(1920, 1080) << true;
    QTest::newRow("a pixel more than four times") << QSize(3841, 2160) << QSize(1920, 1080) << false;
    // Pixels are counted, not sides: the width is four times the screen's, but 7680 * 540 is
    // 4,147,200 and stays under 8,294,400.
    QTest::newRow("monitors side by side, same pixels") << QSize(7680, 540) << QSize(1920, 1080) << true;
    QTest::newRow("30000x30000") << QSize(30000, 30000) << QSize(1920, 1080) << false;
    // Without a screen there is no pixel count to compare with, so the limit on a side, 16384, has
    // to refuse this.
    QTest::newRow("30000x30000, screen unknown") << QSize(30000, 30000) << QSize() << false;
    QTest::newRow("16384 a side, screen unknown") << QSize(16384, 16384) << QSize() << true;
    // Only 1,638,500 pixels, far below what this screen would allow: the limit on a side holds
    // whatever the screen is.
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

// problem and removed are separate answers. A regular file that is the user's own and fresh is
// removed even when it is refused, while an older one, or another user's, is kept even when it is
// read. Links, directories and FIFOs are never removed.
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
    QTest::newRow("another user's PNG is read and kept")
        << "png of another user" << 0 << qint64(0) << P::None << false;
    QTest::newRow("twice the screen's size") << "png twice" << 0 << qint64(0) << P::None << true;
    QTest::newRow("more than four times the screen's pixels")
        << "png too large" << 0 << qint64(0) << P::TooManyPixels << true;
    QTest::newRow("a header claiming 30000x30000")
        << "header 30000x30000" << 0 << qint64(0) << P::TooManyPixels << true;
    // The same refusal as in the row above, but the age alone keeps the file in place.
    QTest::newRow("an older header claiming 30000x30000")
        << "header 30000x30000" << 3600 << qint64(0) << P::TooManyPixels << false;
    QTest::newRow("a header within the screen, no pixels")
        << "header 8x6" << 0 << qint64(0) << P::CannotDecode << true;
    QTest::newRow("a PNG cut short") << "png cut" << 0 << qint64(0) << P::CannotDecode << true;
    QTest::newRow("a PNG whose pixels' CRC is wrong")
        << "png crc" << 0 << qint64(0) << P::CannotDecode << true;
    QTest::newRow("a BMP") << "bmp" << 0 << qint64(0) << P::NotPng << true;
    QTest::newRow("text") << "text" << 0 << qint64(0) << P::NotPng << true;
    QTest::newRow("empty") << "empty" << 0 << qint64(0) << P::NotPng << true;
    // The same good PNG as in the first row; only the limit of 64 bytes makes it fail.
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
    // Deleted with its contents at the end of each row, so no row sees the file of another.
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
    } else if (file == QLatin1String("png of another user")) {
        // After this the file has to change owner. Without root the chown fails and QSKIP leaves
        // out this row alone.
        QVERIFY(WriteFile(path, png));
        expected = known;
        // nobody's, which only root can make it
        if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
            QSKIP("only root can give a file to another user");
    } else if (file == QLatin1String("png twice") || file == QLatin1String("png too large")) {
        // 16x12 is 192 pixels, exactly four times the 48 of an 8x6 screen; 17x12 is 204 and one
        // column too many.
        expected = KnownPicture(file == QLatin1String("png twice") ? 16 : 17, 12);
        QVERIFY(expected.save(path, "PNG"));
    } else if (file.startsWith(QLatin1String("header "))) {
        // Skips the 7 characters of "header ": "header 30000x30000" leaves 30000x30000, which
        // splits into width and height.
        const QStringList size = file.mid(7).split(u'x');
        QVERIFY(WriteFile(path, PngHeader(size[0].toUInt(), size[1].toUInt())));
    } else if (file == QLatin1String("png cut")) {
        // Takes off the 12 bytes of IEND and 8 bytes of the chunk before it.
        QVERIFY(WriteFile(path, png.left(png.size() - 20)));
    } else if (file == QLatin1String("png crc")) {
        QByteArray damaged = FilteredPng(known, false, 4, 1 << 20);
        // A chunk is a length of 4 bytes, a type of 4, the data and a CRC of 4. From the type's
        // place the length is thus at -4 and the CRC at 4 + length; flipping one bit there leaves
        // the pixels whole and only the check wrong.
        const qsizetype idat = damaged.indexOf("IDAT");
        const quint32 length = qFromBigEndian<quint32>(damaged.constData() + idat - 4);
        damaged[idat + 4 + length] = char(damaged[idat + 4 + length] ^ 1);
        QVERIFY(WriteFile(path, damaged));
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
        // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the
        // test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // Catches a misspelt word in the table, which would otherwise pass for a missing file.
        QCOMPARE(file, QStringLiteral("missing"));
    }
    // The request started now; the file was written `age` seconds before.
    const QDateTime requestStart = QDateTime::currentDateTime();
    // With age 0 the file keeps the time it was written at, a moment before requestStart, and must
    // still count as fresh. utime() follows links and would change the target's time, hence the
    // exception.
    if (age > 0 && file != QLatin1String("link")) {
        const qint64 then = requestStart.toSecsSinceEpoch() - age;
        const struct utimbuf times = {then, then};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
    // The screen of the picture of 8x6, twice over on each side at most.
    ScreenshotLimits limits;
    limits.screen = QSize(8, 6);
    // 0 in the table leaves the default of ScreenshotLimits in force.
    if (maxBytes > 0)
        limits.maxBytes = maxBytes;

    const ScreenshotRead read = ReadScreenshotFile(path, limits, requestStart);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.removed, removed);
    // Checks the disk and not just the report. exists() follows a link and is false when its
    // target is gone, so isSymLink() is asked as well to see whether the link itself still stands.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(),
             file != QLatin1String("missing") && !removed);
    // Neither the link nor the file it points to may be deleted.
    if (file == QLatin1String("link"))
        QVERIFY(QFileInfo::exists(target));
    if (problem == ScreenshotProblem::None) {
        QCOMPARE(read.image.size(), expected.size());
        // Comparing two QImages also compares their formats, so the image is brought to RGB32
        // first.
        QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), expected);
    } else {
        QVERIFY(read.image.isNull());
    }
}

// Goes through the enumerators by number, so those from NoInterface to CannotDecode have to follow
// each other without gaps. One added outside these two is not visited until the bounds are moved.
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

namespace {
// Pixels of every colour, and alpha, in no order: every case of the filters' predictors comes up.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The seed depends on the size alone (17x9 gives 17009), so a size has the same pixels in
    // every run and a failure can be repeated.
    QRandomGenerator random(quint32(width * 1000 + height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Runs of one colour now and then, as a desktop has them.
            image.setPixel(x, y, x > 0 && random.bounded(3) == 0 ? image.pixel(x - 1, y) : random.generate());
        }
    return image;
}

// The file with its IHDR's byte at `offset` (0: the first of the width) changed, its CRC made good.
QByteArray withHeaderByte(QByteArray png, int offset, char value)
{
    // The signature takes 8 bytes and IHDR's length and type 8 more, so its data starts at 16.
    // Offsets 0 to 3 are the width, 4 to 7 the height, both with the high byte first, and 12 is
    // the interlace method.
    png[16 + offset] = value;
    // The CRC covers the type and the 13 bytes of data, 17 bytes from 12 on, but not the length.
    // It is stored right behind them, at 29.
    const QByteArray chunk = png.mid(12, 17);
    qToBigEndian(screenshotfiles::crc32(chunk), png.data() + 29);
    return png;
}

// The file with its first chunk of `type` renamed `renamed`, its CRC made good.
QByteArray withChunkType(QByteArray png, const char *type, const char *renamed)
{
    // The type has to be in the file: the result is used as an offset without a check for -1.
    const qsizetype at = png.indexOf(type);
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at - 4);
    std::memcpy(png.data() + at, renamed, 4);
    // Has to follow the renaming, as the CRC covers the type too. With a matching CRC, only the
    // name itself can be the reason for a refusal.
    qToBigEndian(screenshotfiles::crc32(png.mid(at, 4 + length)), png.data() + at + 4 + length);
    return png;
}

// The file with `chunk`, a whole chunk, put before its first chunk of `type`.
QByteArray withChunkBefore(QByteArray png, const char *type, const QByteArray &chunk)
{
    // The type comes after the chunk's 4 bytes of length, so the chunk begins 4 bytes earlier;
    // inserting at the type would tear the two apart.
    return png.insert(png.indexOf(type) - 4, chunk);
}

// Encodes with Qt's own writers. For a PNG the image's format decides the kind: RGB32 gives RGB,
// ARGB32 gives RGBA, Indexed8 a palette.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

// The portal's kind of PNG decoded straight into the still picture's pixels, beside Qt's reader of
// the same file; every other kind, and every damaged file, left to that reader.
void tst_ScreenshotFile::decode_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("decoded");
    // 17 * 9 is 153 pixels, under the 192 that decode() allows, so the size is not what refuses
    // the damaged files below.
    const QImage small = noise(17, 9);
    for (const bool alpha : {false, true}) {
        const QString kind = alpha ? QStringLiteral("RGBA") : QStringLiteral("RGB");
        const char *filters[] = {"None", "Sub", "Up", "Average", "Paeth", "each filter in turn"};
        // 0 to 4 are PNG's own filter numbers, in the order of the names above; 5 is FilteredPng's
        // way of asking for a mixture.
        for (int filter = 0; filter <= 5; ++filter)
            QTest::addRow("%s, %s", qPrintable(kind), filters[filter])
                << FilteredPng(small, alpha, filter, 1 << 20) << true;
        // A single pixel has no neighbour to the left or above, where PNG's filters count with 0.
        QTest::addRow("%s, 1x1", qPrintable(kind)) << FilteredPng(noise(1, 1), alpha, 4, 1 << 20) << true;
        QTest::addRow("%s, 2x3", qPrintable(kind)) << FilteredPng(noise(2, 3), alpha, 5, 1 << 20) << true;
        // The chunks cut one compressed stream anywhere, even inside a row, so the decoder has to
        // carry its state from one IDAT to the next. 16x12 is also exactly the largest size
        // allowed.
        QTest::addRow("%s, 16x12, IDAT chunks of 7 bytes", qPrintable(kind))
            << FilteredPng(noise(16, 12), alpha, 5, 7) << true;
        QTest::addRow("%s, written by Qt", qPrintable(kind))
            << encoded(alpha ? small : small.convertToFormat(QImage::Format_RGB32), "PNG") << true;
    }
    const QByteArray png = FilteredPng(small, true, 5, 64);
    QByteArray crc = png;
    const qsizetype idat = crc.indexOf("IDAT");
    // The first IDAT holds 64 bytes of data after its 4 of type, then the CRC; + 3 is the CRC's
    // last byte.
    crc[idat + 4 + 64 + 3] = char(crc[idat + 4 + 64 + 3] ^ 1);
    QTest::newRow("an IDAT's CRC wrong") << crc << false;
    QByteArray pixel = png;
    pixel[idat + 4 + 10] = char(pixel[idat + 4 + 10] ^ 0x40);
    // The lambda runs at once and recomputes the CRC after the change, so the chunk looks whole
    // and only the compressed stream inside it can give the damage away.
    QTest::newRow("a byte of the pixels changed, its CRC with it") << [&] {
        const quint32 length = qFromBigEndian<quint32>(pixel.constData() + idat - 4);
        qToBigEndian(screenshotfiles::crc32(pixel.mid(idat, 4 + length)), pixel.data() + idat + 4 + length);
        return pixel;
    }() << false;
    // In ASCII ] lies between Z and a, so a test for the single range from A to z would let it
    // through.
    QTest::newRow("a chunk's type not all letters") << withChunkType(png, "tEXt", "tEX]") << false;
    QTest::newRow("a chunk's type with a digit") << withChunkType(png, "tEXt", "t3Xt") << false;
    // 6 bytes are two colours of 3 bytes each. In a PNG with full colours a palette is only a
    // suggestion, so a valid one must not change the result.
    const QByteArray palette = screenshotfiles::pngChunk("PLTE", QByteArray(6, '\x7f'));
    QTest::newRow("a palette suggested") << withChunkBefore(png, "IDAT", palette) << true;
    QByteArray paletteCrc = palette;
    paletteCrc[paletteCrc.size() - 1] = char(paletteCrc[paletteCrc.size() - 1] ^ 1);
    QTest::newRow("a palette's CRC wrong") << withChunkBefore(png, "IDAT", paletteCrc) << false;
    QTest::newRow("two palettes") << withChunkBefore(png, "IDAT", palette + palette) << false;
    // A palette needs 1 to 256 whole colours, so its length is a multiple of 3 from 3 to 768. This
    // row and the next three try 0, 4, 771 (257 * 3) and 768.
    QTest::newRow("an empty palette")
        << withChunkBefore(png, "IDAT", screenshotfiles::pngChunk("PLTE", QByteArray())) << false;
    QTest::newRow("a palette of a colour and a third")
        << withChunkBefore(png, "IDAT", screenshotfiles::pngChunk("PLTE", QByteArray(4, '\x7f'))) << false;
    QTest::newRow("a palette of 257 colours")
        << withChunkBefore(png, "IDAT", screenshotfiles::pngChunk("PLTE", QByteArray(771, '\x7f'))) << false;
    QTest::newRow("a palette of 256 colours")
        << withChunkBefore(png, "IDAT", screenshotfiles::pngChunk("PLTE", QByteArray(768, '\x7f'))) << true;
    QTest::newRow("a palette after the pixels") << withChunkBefore(png, "IEND", palette) << false;
    QTest::newRow("a filter PNG does not have") << FilteredPng(small, true, 6, 1 << 20) << false;
    QTest::newRow("cut short") << png.left(png.size() - 40) << false;
    // IEND has no data and is 12 bytes long: length, type and CRC. All the pixels are still there,
    // yet the file is refused.
    QTest::newRow("no IEND") << png.left(png.size() - 12) << false;
    // Offset 7 is the low byte of the height, 9 in this picture. 10 makes the pixels end too
    // early, and 8 in the next row leaves some over.
    QTest::newRow("a row more in the header than in the pixels") << withHeaderByte(png, 7, 10) << false;
    QTest::newRow("a row less in the header than in the pixels") << withHeaderByte(png, 7, 8) << false;
    QTest::newRow("interlaced") << withHeaderByte(png, 12, 1) << false;
    // From here to the grey one the files are valid PNGs: a null image means only that this
    // decoder does not take that kind.
    QTest::newRow("16 bits a channel")
        << encoded(small.convertToFormat(QImage::Format_RGBA64), "PNG") << false;
    QTest::newRow("a palette") << encoded(small.convertToFormat(QImage::Format_Indexed8), "PNG") << false;
    QTest::newRow("grey") << encoded(small.convertToFormat(QImage::Format_Grayscale8), "PNG") << false;
    // 17 * 12 is 204 pixels, over the limit of 192, in a file that is otherwise of the right kind.
    QTest::newRow("more than four times the screen's pixels")
        << FilteredPng(noise(17, 12), true, 0, 64) << false;
    QTest::newRow("a BMP") << encoded(small, "BMP") << false;
    QTest::newRow("the signature alone") << png.left(8) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_ScreenshotFile::decode()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, decoded);
    ScreenshotLimits limits;
    limits.screen = QSize(8, 6);
    const QImage image = DecodeScreenshotPng(png, limits);
    // A null image is the decoder's only sign of refusal, so such rows end here with no pixels to
    // compare.
    QCOMPARE(!image.isNull(), decoded);
    if (!decoded)
        return;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "png");
    const QImage qt = reader.read();
    QVERIFY(!qt.isNull());
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // The rows have to lie directly behind each other: a picture 17 wide has 68 bytes a line, with
    // no padding.
    QCOMPARE(image.bytesPerLine(), qsizetype(image.width()) * 4);
    // Going from ARGB32 to RGB32 drops the alpha and keeps the colours as stored, without
    // blending, so the decoder has to treat RGBA files the same way.
    QCOMPARE(image, qt.convertToFormat(QImage::Format_RGB32));
}

QTEST_GUILESS_MAIN(tst_ScreenshotFile)
#include "tst_screenshotfile.moc"
