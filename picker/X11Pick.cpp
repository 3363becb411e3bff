// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Pick.h"

#include "X11Connection.h"
#include "X11Picture.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

// The pointer's hot spot on `root`, in device pixels; false when it is on another screen.
bool pointerPosition(xcb_connection_t *connection, xcb_window_t root, QPoint &position)
{
    const auto pointer =
        OwnedReply(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!pointer || !pointer->same_screen)
        return false;
    position = QPoint(pointer->root_x, pointer->root_y);
    return true;
}

} // namespace

X11ColourPick::X11ColourPick(QObject *parent) : LoupePick(parent) {}

X11ColourPick::~X11ColourPick()
{
    Cancel();
}

PickFailure X11ColourPick::Begin(QWidget *window)
{
    connection = X11Connection();
    if (!connection)
        return PickFailure::NoScreen;
    root = X11RootOf(connection, window);
    // Taken before the loupe shows: the loupe never sees itself.
    PickFailure failure = PickFailure::None;
    std::shared_ptr<const ScreenPicture> picture = X11Picture::Take(connection, root, failure);
    if (!picture)
        return failure;
    QPoint pointer;
    if (!pointerPosition(connection, root, pointer))
        return PickFailure::CannotGrab;
    ShowLoupe(std::move(picture), pointer, connection);
    return PickFailure::None;
}

void X11ColourPick::Follow(const QMouseEvent *)
{
    QPoint pointer;
    if (connection && pointerPosition(connection, root, pointer))
        ShowAt(pointer);
}

void X11ColourPick::MoveBy(int dx, int dy)
{
    Loupe *loupe = CurrentLoupe();
    if (!loupe || !Picture())
        return;
    const QSize size = Picture()->Size();
    const QPoint to(std::clamp(loupe->HotSpot().x() + dx, 0, size.width() - 1),
                    std::clamp(loupe->HotSpot().y() + dy, 0, size.height() - 1));
    xcb_warp_pointer(connection, XCB_WINDOW_NONE, root, 0, 0, 0, 0, std::int16_t(to.x()),
                     std::int16_t(to.y()));
    xcb_flush(connection);
    ShowAt(to);
}
