// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenshotFile.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        // PNG and nothing else, whatever the name or the content claim. The header is read first:
        // a picture larger than the screens is refused before its pixels are allocated, and the
        // decoder may allocate no more than the picture that the header claims.
        QImageReader reader(&file, "png");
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
        file.close();
    }
    if (ours && sameFile(path, status))
        read.removed = ::unlink(name.constData()) == 0;
    return read;
}
