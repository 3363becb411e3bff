// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own connection to the X server, as the toolkit holds it, for the picks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

class QWidget;
struct xcb_connection_t;

// The toolkit's connection; null when the program does not show on an X server.
xcb_connection_t *X11Connection();

// The root window of the screen `window` is on, or of the first screen; 0 when there is none.
std::uint32_t X11RootOf(xcb_connection_t *connection, QWidget *window);

// A reply of libxcb, freed with it.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> OwnedReply(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}
