// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeScreenshotPng on any bytes, beside Qt's reader: a picture that it decodes is one that Qt's
// reader decodes too, of the same size and the same pixels (converted to RGB32; the colour space
// that Qt's reader takes from the file aside). Each input is
// tried twice: as it is, and mended where a mutation rarely hits by chance (the zlib stream's
// Adler-32 and every chunk's CRC made right again), so that the rows and chunks behind those
// checks are fuzzed too.
#include <ScreenshotFile.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The limits of a small screen, so that a header's claim stays small.
ScreenshotLimits fuzzLimits()
{
    ScreenshotLimits limits;
    limits.screen = QSize(64, 48);
    return limits;
}

[[noreturn]] void failure(const char *what, QByteArrayView file)
{
    std::fprintf(stderr, "property violated: %s\nfile (%lld bytes):", what,
                 static_cast<long long>(file.size()));
    for (const char c : file)
        std::fprintf(stderr, " %02x", unsigned(static_cast<unsigned char>(c)));
    std::fprintf(stderr, "\n");
    std::abort();
}

// Our decoder on `file`, in a block of exactly its length; what it decodes, compared with Qt's.
void checkFile(QByteArrayView file)
{
    const std::unique_ptr<char[]> exact(new char[std::size_t(file.size()) + 1]);
    if (!file.isEmpty())
        std::memcpy(exact.get(), file.data(), std::size_t(file.size()));
    const QImage ours = DecodeScreenshotPng(QByteArrayView(exact.get(), file.size()), fuzzLimits());
    if (ours.isNull())
        return;
    if (ours.format() != QImage::Format_RGB32 || ours.bytesPerLine() != qsizetype(ours.width()) * 4)
        failure("decoded as RGB32, its lines packed", file);
    QByteArray bytes = file.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QImage qt = reader.read();
    if (qt.isNull())
        failure("decoded, where Qt's reader refuses the file", file);
    if (qt.size() != ours.size())
        failure("decoded as large as Qt's reader decodes it", file);
    // The pixels, row by row: Qt's picture also has the file's colour space (sRGB, gAMA), which
    // the still picture does without.
    const QImage theirs = qt.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < ours.height(); ++y) {
        if (std::memcmp(ours.constScanLine(y), theirs.constScanLine(y), std::size_t(ours.width()) * 4) != 0)
            failure("decoded to Qt's reader's pixels", file);
    }
}

struct Chunk
{
    qsizetype at;   // its length's first byte
    quint32 length; // of its data
};

// `file` with its chunks' CRCs made right, and the Adler-32 after the deflate stream of its IDAT
// chunks too when that stream inflates.
QByteArray mended(QByteArrayView file)
{
    QByteArray bytes = file.toByteArray();
    std::vector<Chunk> chunks;
    for (qsizetype at = 8; bytes.size() - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint32(bytes.size() - at - 12))
            break;
        chunks.push_back({at, length});
        at += 12 + qsizetype(length);
    }
    const auto isIdat = [&](const Chunk &chunk) {
        return std::memcmp(bytes.constData() + chunk.at + 4, "IDAT", 4) == 0;
    };
    QByteArray stream;
    for (const Chunk &chunk : chunks) {
        if (isIdat(chunk))
            stream.append(bytes.constData() + chunk.at + 8, qsizetype(chunk.length));
    }
    if (stream.size() > 2) {
        struct Free
        {
            void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
        };
        const std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
        std::vector<unsigned char> raw(std::size_t(1) << 18);
        std::size_t in = 0;
        std::size_t out = 0;
        if (decompressor &&
            libdeflate_deflate_decompress_ex(decompressor.get(), stream.constData() + 2,
                                             std::size_t(stream.size() - 2), raw.data(), raw.size(), &in,
                                             &out) == LIBDEFLATE_SUCCESS &&
            qsizetype(2 + in + 4) <= stream.size()) {
            qToBigEndian(quint32(libdeflate_adler32(1, raw.data(), out)), stream.data() + 2 + in);
            qsizetype from = 0;
            for (const Chunk &chunk : chunks) {
                if (!isIdat(chunk))
                    continue;
                std::memcpy(bytes.data() + chunk.at + 8, stream.constData() + from, chunk.length);
                from += qsizetype(chunk.length);
            }
        }
    }
    for (const Chunk &chunk : chunks) {
        const auto *typeAndData = reinterpret_cast<const unsigned char *>(bytes.constData() + chunk.at + 4);
        qToBigEndian(quint32(libdeflate_crc32(0, typeAndData, 4 + std::size_t(chunk.length))),
                     bytes.data() + chunk.at + 8 + chunk.length);
    }
    return bytes;
}

// libpng's warnings on damaged files, which Qt passes on, are not findings.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(file);
    const QByteArray repaired = mended(file);
    if (repaired != file)
        checkFile(repaired);
    return 0;
}
