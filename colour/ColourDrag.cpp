// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourDrag.h"

#include <QtEndian>

namespace {

constexpr qsizetype XColorSize = 4 * sizeof(quint16);

int channelToComponent(quint16 channel)
{
    // Adding half the divisor makes the integer division round to the nearest. Channel 256, one
    // short of 1 * 257, gives (65280 + 32767) / 65535 = 1, where plain division would give 0. The
    // largest product, 65535 * 255, fits a 32-bit int.
    return (int(channel) * 255 + 65535 / 2) / 65535;
}

} // namespace

QByteArray XColorFromColour(ColourValue value)
{
    return XColorFromChannels(quint16(RedOf(value) * 257), quint16(GreenOf(value) * 257),
                              quint16(BlueOf(value) * 257), quint16(0xFFFF));
}

QByteArray XColorFromChannels(quint16 red, quint16 green, quint16 blue, quint16 opacity)
{
    const quint16 channels[4] = {red, green, blue, opacity};
    QByteArray bytes(XColorSize, '\0');
    // The byte array promises no 16-bit alignment, so each number is copied in bytewise,
    // unswapped.
    for (int i = 0; i < 4; ++i)
        qToUnaligned(channels[i], bytes.data() + i * sizeof(quint16));
    return bytes;
}

std::optional<ColourValue> ColourFromXColor(QByteArrayView bytes)
{
    // This must come before the loop, which reads six bytes with no bounds check of its own.
    if (bytes.size() != XColorSize)
        return std::nullopt;
    int components[3];
    for (int i = 0; i < 3; ++i)
        components[i] = channelToComponent(qFromUnaligned<quint16>(bytes.data() + i * sizeof(quint16)));
    return PackColour(components[0], components[1], components[2]);
}

std::optional<ColourValue> ColourFromDroppedText(QStringView text)
{
    const ParsedCode code = ParseHTMLCode(text.trimmed());
    if (!code.valid)
        return std::nullopt;
    return PackColour(code.red, code.green, code.blue);
}
