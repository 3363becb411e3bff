// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A colour carried by drag and drop: the bytes of the application/x-color type, which Qt, GTK and
// KDE programs exchange, and the text of a dropped code. Plain functions of their arguments.
#pragma once

#include "ColourModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

#include <optional>

// The type of a dragged colour.
inline constexpr QLatin1StringView XColorMimeType("application/x-color");

// application/x-color as Qt, KDE and GTK programs put it on the wire: eight bytes, four 16-bit
// numbers (red, green, blue, opacity), each 0..65535, in the machine's byte order (the X server hands
// 16-bit data to every client in its own order). QMimeData::setColorData, which KDE's colour
// drags use, and GTK 3's and GTK 4's colour buttons all send exactly this. A component c becomes
// c * 257, so 255 is 65535; the colour is opaque.
QByteArray XColorFromColour(ColourValue value);

// The eight bytes of these four channels, as above.
QByteArray XColorFromChannels(quint16 red, quint16 green, quint16 blue, quint16 opacity);

// The colour of application/x-color bytes: exactly eight of them, as above, each channel rounded to
// the nearest of 0..255 (a sender that truncates, as Qt's 0xFFFF * c / 255.0 does, still gives c).
// The opacity is ignored. Any other length gives no colour: not seven bytes of a colour's name
// ("#123456"), nor nine, nor none. Eight bytes are always four channels, whatever they spell.
std::optional<ColourValue> ColourFromXColor(QByteArrayView bytes);

// The colour of a dropped text: a valid code by the code box's rule (ParseHTMLCode) once the
// white space around it is removed. Anything else gives no colour.
std::optional<ColourValue> ColourFromDroppedText(QStringView text);
