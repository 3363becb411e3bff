// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop portal's still picture of the screens, as its Screenshot request names it: a file: URI
// of a PNG file that the portal wrote for the request. Only a local file is taken, a regular file
// of a sane size whose header claims no more pixels than the screens could hold, decoded as PNG;
// the file is removed once read when it is the request's own, so that nothing of a pick stays in
// the user's pictures folder.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Why the portal's picture cannot be had, where the pick then asks the portal for a colour instead.
enum class ScreenshotProblem
{
    None,
    NoInterface,    // the portal has no Screenshot interface
    TooOld,         // the interface's version is below 1
    Refused,        // the request ended otherwise than taken or cancelled (response 2)
    BadAnswer,      // an answer of the wrong types, or without a "uri" string
    NotLocalFile,   // the uri is not a file: URI of this machine
    NoFile,         // no file there
    NotRegularFile, // a symbolic link, a directory, a FIFO or a device
    FileTooBig,     // more bytes than any picture of the screens takes
    CannotOpen,     // the file cannot be opened for reading
    NotPng,         // its content is not a PNG picture
    TooManyPixels,  // its header claims more pixels than the screens could hold
    CannotDecode,   // its pixels cannot be decoded
};

// The problem's name, for a line on standard error ("not a PNG picture").
QString ScreenshotProblemText(ScreenshotProblem problem);

// The local path of `uri`: only a file: URI with no host or "localhost" and an absolute path;
// empty for every other.
std::optional<QString> ScreenshotLocalPath(const QString &uri);

struct ScreenshotLimits
{
    // The X screen in device pixels (empty when unknown): a picture may have at most 4 times its
    // pixels (twice its width and height, as at a scale of 2).
    QSize screen;
    // And never more than this many pixels a side, nor a file of more bytes than this.
    int maxSide = 16384;
    qint64 maxBytes = qint64(512) * 1024 * 1024;
};

// Whether a picture of `size` fits within `limits`.
bool ScreenshotSizeAllowed(QSize size, const ScreenshotLimits &limits);

// The pixels of `file`, the whole of a PNG file, as an RGB32 picture (any alpha dropped), when it is
// of the kind a desktop portal writes: 8 bits a channel, RGB or RGBA, not interlaced, of a size
// within `limits`, with whole IHDR and IDAT chunks whose CRCs and zlib check hold, and exactly the
// picture's bytes of pixels. A null image for any other file, which Qt's reader then judges. Its
// pixels are those of Qt's reader, converted to RGB32; it takes one buffer of the picture's size.
QImage DecodeScreenshotPng(QByteArrayView file, const ScreenshotLimits &limits);

struct ScreenshotRead
{
    QImage image; // null unless problem is None
    ScreenshotProblem problem = ScreenshotProblem::None;
    bool removed = false; // the file was removed
};

// Reads the picture at `path`, which an answer to a request started at `requestStart` named. The
// file is removed after it has been read (also when it could not be decoded) if it is a regular
// file of the user's own, modified no earlier than a moment before the request started: the
// portal wrote it for this request. An older file, another user's or a link is left as it is.
ScreenshotRead ReadScreenshotFile(const QString &path, const ScreenshotLimits &limits,
                                  const QDateTime &requestStart);
