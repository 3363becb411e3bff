// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Grab.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

constexpr std::uint16_t PointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                        XCB_EVENT_MASK_LEAVE_WINDOW;

} // namespace

X11Grab::X11Grab(QObject *parent) : QObject(parent)
{
    retry.setSingleShot(true);
    retry.setInterval(RetryMs);
    connect(&retry, &QTimer::timeout, this, &X11Grab::tryOnce);
}

X11Grab::~X11Grab()
{
    Release();
}

void X11Grab::Take(QWidget *target, xcb_connection_t *x11)
{
    Release();
    window = target;
    connection = x11;
    tries = 0;
    tryOnce();
}

// The X server's answers tell whether the grabs are held; the toolkit's own grab of the pointer
// says yes even when another program holds it (with XInput 2). Once both are held the toolkit
// takes them over, the same program's grabs on the same window: it routes the pointer and the
// keys to the window and shows its cross cursor. The pointer comes first: a keyboard grab let go
// again would leave a focus change behind that reads as the grab lost.
void X11Grab::tryOnce()
{
    QWindow *native = window ? window->windowHandle() : nullptr;
    if (!native || !connection) {
        Q_EMIT Refused();
        return;
    }
    const auto id = xcb_window_t(window->winId());
    const auto pointer = owned(xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, false, id, PointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    bool both = false;
    if (pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS) {
        const auto keyboard =
            owned(xcb_grab_keyboard_reply(connection,
                                          xcb_grab_keyboard(connection, false, id, XCB_CURRENT_TIME,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                          nullptr));
        both = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
        if (!both)
            xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    }
    if (both && native->setKeyboardGrabEnabled(true)) {
        native->setMouseGrabEnabled(true);
        window->grabMouse(Qt::CrossCursor);
        window->grabKeyboard();
        held = true;
        Q_EMIT Held();
        return;
    }
    if (both) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
    if (++tries >= Tries) {
        Q_EMIT Refused();
        return;
    }
    retry.start();
}

void X11Grab::Release()
{
    retry.stop();
    if (!held)
        return;
    held = false;
    if (window) {
        if (QWidget::mouseGrabber() == window)
            window->releaseMouse();
        if (QWidget::keyboardGrabber() == window)
            window->releaseKeyboard();
        if (QWindow *native = window->windowHandle()) {
            native->setMouseGrabEnabled(false);
            native->setKeyboardGrabEnabled(false);
        }
    }
    if (connection) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}
