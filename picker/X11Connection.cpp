// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

// Borrows the X connection Qt already holds and asks the server over it for a window's root; the
// connection must be checked for null before that query.
xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t X11RootOf(xcb_connection_t *connection, QWidget *window)
{
    // internalWinId, unlike winId, does not create a native window: a widget without one falls to
    // the first screen, as does a failed query.
    if (window && window->internalWinId()) {
        const auto tree = OwnedReply(xcb_query_tree_reply(
            connection, xcb_query_tree(connection, xcb_window_t(window->internalWinId())), nullptr));
        if (tree)
            return tree->root;
    }
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}
