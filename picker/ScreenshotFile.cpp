// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenshotFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// A file's time may lag the clock a little (a coarse file system, a clock stepped back).
constexpr qint64 ClockSlackMilliseconds = 2000;
constexpr int ScreenFactor = 4;

QDateTime modified(const struct stat &status)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 +
                                          status.st_mtim.tv_nsec / 1000000);
}

// The same file as `status` is still at `path`, not another put there since.
bool sameFile(const QString &path, const struct stat &status)
{
    struct stat now = {};
    return ::lstat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == status.st_dev &&
           now.st_ino == status.st_ino;
}

// The PNG picture's frame: the signature, then IHDR (length, type, 13 bytes, CRC).
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureBytes = 8;
constexpr qsizetype HeaderBytes = SignatureBytes + 8 + 13 + 4;
constexpr std::uint32_t MaxChunkLength = 0x7fffffffu;

std::uint32_t bigEndian(const unsigned char *bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           bytes[3];
}

// What the header of a PNG picture of the decoded kind says: its size and bytes a pixel (3 or 4).
struct PlainPng
{
    QSize size;
    int channels = 0;
};

// The header of `file`, when the file starts as a PNG picture of 8 bits a channel, RGB or RGBA, not
// interlaced, of a size within `limits`.
std::optional<PlainPng> plainPngHeader(QByteArrayView file, const ScreenshotLimits &limits)
{
    if (file.size() < HeaderBytes || std::memcmp(file.data(), PngSignature, SignatureBytes) != 0)
        return std::nullopt;
    const auto *ihdr = reinterpret_cast<const unsigned char *>(file.data()) + SignatureBytes;
    if (bigEndian(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0 ||
        libdeflate_crc32(0, ihdr + 4, 4 + 13) != bigEndian(ihdr + 8 + 13))
        return std::nullopt;
    const std::uint32_t width = bigEndian(ihdr + 8);
    const std::uint32_t height = bigEndian(ihdr + 12);
    const int depth = ihdr[16];
    const int colourType = ihdr[17];
    // Compression, filter method and interlace: 0, 0 and none.
    if (width > MaxChunkLength || height > MaxChunkLength || depth != 8 ||
        (colourType != 2 && colourType != 6) || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0)
        return std::nullopt;
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    if (!ScreenshotSizeAllowed(size, limits))
        return std::nullopt;
    return PlainPng{size, colourType == 6 ? 4 : 3};
}

// The bytes of the PNG picture's pixels: each row a filter type byte, then its pixels.
qsizetype rawBytes(const PlainPng &png)
{
    return qsizetype(png.size.height()) * (1 + qsizetype(png.size.width()) * png.channels);
}

// A chunk's type: four ASCII letters, as PNG's decoders require.
bool chunkType(const unsigned char *type)
{
    return std::all_of(type, type + 4,
                       [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The compressed pixels of a PNG file whose header has been read: the data of its IDAT chunks, one
// after the other, up to IEND, every critical chunk's CRC checked. Ancillary chunks are passed over;
// any other critical chunk than one sound PLTE before the pixels (which an RGB picture may suggest),
// or a chunk whose type is not letters, makes the file one to leave to Qt's reader.
std::optional<QByteArray> compressedPixels(QByteArrayView file)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.data());
    const qsizetype size = file.size();
    QByteArray data;
    qsizetype at = HeaderBytes;
    bool idat = false;
    bool idatEnded = false;
    bool palette = false;
    for (;;) {
        if (size - at < 12)
            return std::nullopt;
        const std::uint32_t length = bigEndian(bytes + at);
        if (length > MaxChunkLength || qsizetype(length) > size - at - 12)
            return std::nullopt;
        const unsigned char *type = bytes + at + 4;
        const unsigned char *chunk = type + 4;
        if (!chunkType(type))
            return std::nullopt;
        // The fifth bit of the first letter: set for an ancillary chunk.
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && libdeflate_crc32(0, type, 4 + length) != bigEndian(chunk + length))
            return std::nullopt;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks follow one another.
            if (idatEnded)
                return std::nullopt;
            idat = true;
            data.append(reinterpret_cast<const char *>(chunk), qsizetype(length));
        } else {
            idatEnded = idat;
            if (std::memcmp(type, "IEND", 4) == 0)
                break;
            if (std::memcmp(type, "PLTE", 4) == 0) {
                // Of 1 to 256 colours of 3 bytes.
                if (palette || idat || length == 0 || length % 3 != 0 || length > 256 * 3)
                    return std::nullopt;
                palette = true;
            } else if (critical) {
                return std::nullopt;
            }
        }
        at += 12 + qsizetype(length);
    }
    if (!idat)
        return std::nullopt;
    return data;
}

// Bytes after a row that its filter may read or write beyond the row's own.
constexpr qsizetype RowSlack = 4;

#ifndef __SSE2__
int paeth(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}
#endif

#ifdef __SSE2__
// Paeth's predictor on each of the 16-bit lanes, without branches.
__m128i paethLanes(__m128i left, __m128i up, __m128i upLeft)
{
    const auto absolute = [](__m128i value) {
        return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
    };
    const __m128i toLeft = absolute(_mm_sub_epi16(up, upLeft));
    const __m128i toUp = absolute(_mm_sub_epi16(left, upLeft));
    const __m128i toUpLeft = absolute(_mm_sub_epi16(_mm_add_epi16(left, up), _mm_add_epi16(upLeft, upLeft)));
    // upLeft, unless up is nearer, unless left is nearer (ties go left, then up).
    const __m128i upFirst = _mm_cmpgt_epi16(toUp, toUpLeft);
    __m128i chosen = _mm_or_si128(_mm_andnot_si128(upFirst, up), _mm_and_si128(upFirst, upLeft));
    const __m128i leftFirst = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpgt_epi16(toLeft, toUp), _mm_cmpgt_epi16(toLeft, toUpLeft)), _mm_set1_epi16(-1));
    chosen = _mm_or_si128(_mm_and_si128(leftFirst, left), _mm_andnot_si128(leftFirst, chosen));
    return chosen;
}

// A pixel's channels in 16-bit lanes, read as 4 bytes: a pixel of 3 has one more byte readable after
// it (its row's buffers leave room), which only the unused fourth lane takes.
__m128i loadPixel(const unsigned char *bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(value)), _mm_setzero_si128());
}

// Written as 4 bytes too: the fourth byte, the next pixel's first, is written again with the next.
void storePixel(unsigned char *bytes, __m128i pixel)
{
    const auto value = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    std::memcpy(bytes, &value, 4);
}

// A row of Paeth's filter undone, a pixel's channels at once.
template <int Channels>
void unpaeth(const unsigned char *in, unsigned char *out, const unsigned char *prior, qsizetype bytes)
{
    const __m128i mask = _mm_set1_epi16(0xff);
    __m128i left = _mm_setzero_si128();
    __m128i upLeft = _mm_setzero_si128();
    for (qsizetype x = 0; x < bytes; x += Channels) {
        const __m128i up = loadPixel(prior + x);
        const __m128i value =
            _mm_and_si128(_mm_add_epi16(loadPixel(in + x), paethLanes(left, up, upLeft)), mask);
        storePixel(out + x, value);
        left = value;
        upLeft = up;
    }
}
#else
template <int Channels>
void unpaeth(const unsigned char *in, unsigned char *out, const unsigned char *prior, qsizetype bytes)
{
    for (qsizetype x = 0; x < Channels; ++x)
        out[x] = (unsigned char)(in[x] + prior[x]);
    for (qsizetype x = Channels; x < bytes; ++x)
        out[x] = (unsigned char)(in[x] + paeth(out[x - Channels], prior[x], prior[x - Channels]));
}
#endif

// One row of `bytes` bytes, filtered with `filter`, into `out`, from the row above it, `prior`
// (zeros above the first). False for a filter that PNG does not have.
template <int Channels>
bool unfilter(int filter, const unsigned char *in, unsigned char *out, const unsigned char *prior,
              qsizetype bytes)
{
    constexpr qsizetype channels = Channels;
    switch (filter) {
    case 0: // None
        std::memcpy(out, in, std::size_t(bytes));
        return true;
    case 1: // Sub
        for (qsizetype x = 0; x < channels; ++x)
            out[x] = in[x];
        for (qsizetype x = channels; x < bytes; ++x)
            out[x] = (unsigned char)(in[x] + out[x - channels]);
        return true;
    case 2: // Up
        for (qsizetype x = 0; x < bytes; ++x)
            out[x] = (unsigned char)(in[x] + prior[x]);
        return true;
    case 3: // Average
        for (qsizetype x = 0; x < channels; ++x)
            out[x] = (unsigned char)(in[x] + (prior[x] >> 1));
        for (qsizetype x = channels; x < bytes; ++x)
            out[x] = (unsigned char)(in[x] + ((out[x - channels] + prior[x]) >> 1));
        return true;
    case 4: // Paeth
        unpaeth<Channels>(in, out, prior, bytes);
        return true;
    default:
        return false;
    }
}

// Beside the picture's own bytes, what a file may hold more and still be read whole: the chunks
// around the pixels (text, a colour profile) and the deflate stream's blocks.
constexpr qsizetype SlackBytes = 1024 * 1024;

// Qt's reader on `device`: PNG and nothing else, whatever the name or the content claim. The
// header is read first: a picture larger than the screens is refused before its pixels are
// allocated, and the decoder may allocate no more than the picture that the header claims.
void decodeWithQt(QIODevice *device, const ScreenshotLimits &limits, ScreenshotRead &read)
{
    QImageReader reader(device, "png");
    reader.setDecideFormatFromContent(false);
    const bool png = reader.canRead();
    const QSize size = png ? reader.size() : QSize();
    if (!png || !size.isValid()) {
        read.problem = ScreenshotProblem::NotPng;
    } else if (!ScreenshotSizeAllowed(size, limits)) {
        read.problem = ScreenshotProblem::TooManyPixels;
    } else {
        const qint64 bytes = qint64(size.width()) * size.height() * 8; // up to 16 bits a channel
        reader.setAllocationLimit(int(bytes / (1024 * 1024)) + 1);
        if (!reader.read(&read.image) || read.image.size() != size) {
            read.image = QImage();
            read.problem = ScreenshotProblem::CannotDecode;
        }
    }
}

// The filtered rows of a picture `width` by `height` undone and turned into RGB32, each row of it
// written to `picture`, lines `lineBytes` apart, once its filtered row has been read.
template <int Channels>
bool unfilterRows(const unsigned char *filtered, unsigned char *picture, int width, int height,
                  qsizetype lineBytes)
{
    const qsizetype rowBytes = qsizetype(width) * Channels;
    std::vector<unsigned char> rows(std::size_t(2 * (rowBytes + RowSlack)), 0);
    unsigned char *prior = rows.data();
    unsigned char *row = rows.data() + rowBytes + RowSlack;
    for (int y = 0; y < height; ++y) {
        const unsigned char *in = filtered + y * (rowBytes + 1);
        if (!unfilter<Channels>(in[0], in + 1, row, prior, rowBytes))
            return false;
        auto *line = reinterpret_cast<std::uint32_t *>(picture + y * lineBytes);
        const unsigned char *pixel = row;
        for (int x = 0; x < width; ++x, pixel += Channels)
            line[x] = 0xff000000u | std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
        std::swap(prior, row);
    }
    return true;
}

// The pixels' buffer: mapped on its own, its pages all at once, and given back to the system as soon as
// the picture goes (a buffer of the heap's would stay with the program after the pick).
struct PixelBuffer
{
    unsigned char *bytes = nullptr;
    std::size_t size = 0;
};

PixelBuffer *mapPixels(std::size_t size)
{
    void *bytes =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (bytes == MAP_FAILED)
        return nullptr;
    return new PixelBuffer{static_cast<unsigned char *>(bytes), size};
}

void unmapPixels(void *info)
{
    const auto *buffer = static_cast<PixelBuffer *>(info);
    ::munmap(buffer->bytes, buffer->size);
    delete buffer;
}

struct DecompressorFree
{
    void operator()(libdeflate_decompressor *decompressor) const
    {
        libdeflate_free_decompressor(decompressor);
    }
};
} // namespace

QString ScreenshotProblemText(ScreenshotProblem problem)
{
    switch (problem) {
    case ScreenshotProblem::None:
        return QStringLiteral("none");
    case ScreenshotProblem::NoInterface:
        return QStringLiteral("the portal has no Screenshot interface");
    case ScreenshotProblem::TooOld:
        return QStringLiteral("the portal's Screenshot interface is too old");
    case ScreenshotProblem::Refused:
        return QStringLiteral("the portal refused the screenshot");
    case ScreenshotProblem::BadAnswer:
        return QStringLiteral("the portal's answer holds no picture");
    case ScreenshotProblem::NotLocalFile:
        return QStringLiteral("the picture is not a local file");
    case ScreenshotProblem::NoFile:
        return QStringLiteral("the picture's file is missing");
    case ScreenshotProblem::NotRegularFile:
        return QStringLiteral("the picture is not a regular file");
    case ScreenshotProblem::FileTooBig:
        return QStringLiteral("the picture's file is too big");
    case ScreenshotProblem::CannotOpen:
        return QStringLiteral("the picture's file cannot be opened");
    case ScreenshotProblem::NotPng:
        return QStringLiteral("the picture is not a PNG picture");
    case ScreenshotProblem::TooManyPixels:
        return QStringLiteral("the picture is larger than the screens");
    case ScreenshotProblem::CannotDecode:
        return QStringLiteral("the picture cannot be decoded");
    }
    return QString();
}

std::optional<QString> ScreenshotLocalPath(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

bool ScreenshotSizeAllowed(QSize size, const ScreenshotLimits &limits)
{
    if (size.width() <= 0 || size.height() <= 0 || size.width() > limits.maxSide ||
        size.height() > limits.maxSide)
        return false;
    if (limits.screen.width() <= 0 || limits.screen.height() <= 0)
        return true;
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels <= ScreenFactor * qint64(limits.screen.width()) * limits.screen.height();
}

QImage DecodeScreenshotPng(QByteArrayView file, const ScreenshotLimits &limits)
{
    const std::optional<PlainPng> png = plainPngHeader(file, limits);
    if (!png)
        return QImage();
    const std::optional<QByteArray> compressed = compressedPixels(file);
    if (!compressed)
        return QImage();
    const int width = png->size.width();
    const int height = png->size.height();
    const qsizetype raw = rawBytes(*png);
    const qsizetype lineBytes = qsizetype(width) * 4;
    // One buffer for the filtered rows and the picture they become: the filtered rows at its end,
    // each row of the picture written once its filtered row has been read. A picture's row never
    // reaches the filtered rows below it (4 bytes a pixel against 3 or 4 and a filter byte).
    const qsizetype bufferBytes = std::max(raw, lineBytes * height);
    PixelBuffer *pixels = mapPixels(std::size_t(bufferBytes + RowSlack));
    if (!pixels)
        return QImage();
    unsigned char *buffer = pixels->bytes;
    QImage image(buffer, width, height, lineBytes, QImage::Format_RGB32, unmapPixels, pixels);
    if (image.isNull()) {
        unmapPixels(pixels);
        return QImage();
    }
    unsigned char *filtered = buffer + (bufferBytes - raw);
    std::memset(buffer + bufferBytes, 0, RowSlack);
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    // Exactly the picture's bytes, the zlib stream's check included.
    if (!decompressor || libdeflate_zlib_decompress(decompressor.get(), compressed->constData(),
                                                    std::size_t(compressed->size()), filtered,
                                                    std::size_t(raw), nullptr) != LIBDEFLATE_SUCCESS)
        return QImage();
    const bool decoded = png->channels == 4 ? unfilterRows<4>(filtered, buffer, width, height, lineBytes)
                                            : unfilterRows<3>(filtered, buffer, width, height, lineBytes);
    if (!decoded)
        return QImage();
    return image;
}

ScreenshotRead ReadScreenshotFile(const QString &path, const ScreenshotLimits &limits,
                                  const QDateTime &requestStart)
{
    ScreenshotRead read;
    const QByteArray name = QFile::encodeName(path);
    // Opened without following a link and without waiting on a FIFO; what was opened is checked.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        struct stat status = {};
        if (::lstat(name.constData(), &status) != 0)
            read.problem = ScreenshotProblem::NoFile;
        else if (!S_ISREG(status.st_mode))
            read.problem = ScreenshotProblem::NotRegularFile;
        else
            read.problem = ScreenshotProblem::CannotOpen;
        return read;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        read.problem = ScreenshotProblem::NotRegularFile;
        return read;
    }
    const bool ours =
        status.st_uid == ::geteuid() && modified(status) >= requestStart.addMSecs(-ClockSlackMilliseconds);

    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        read.problem = ScreenshotProblem::CannotOpen;
    } else if (status.st_size > limits.maxBytes) {
        read.problem = ScreenshotProblem::FileTooBig;
    } else {
        // A picture of the kind the portals write, of a sane size for its header, is read whole and
        // decoded straight into the still picture's pixels; any other goes to Qt's reader.
        const QByteArray header = file.read(HeaderBytes);
        const std::optional<PlainPng> png = plainPngHeader(header, limits);
        QByteArray bytes;
        if (png && status.st_size <= rawBytes(*png) + rawBytes(*png) / 8 + SlackBytes) {
            bytes = header + file.read(status.st_size - header.size());
            read.image = DecodeScreenshotPng(bytes, limits);
        }
        if (read.image.isNull()) {
            if (bytes.isEmpty()) {
                file.seek(0);
                decodeWithQt(&file, limits, read);
            } else {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                decodeWithQt(&buffer, limits, read);
            }
        }
        file.close();
    }
    if (ours && sameFile(path, status))
        read.removed = ::unlink(name.constData()) == 0;
    return read;
}
