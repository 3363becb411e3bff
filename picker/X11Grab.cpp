// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Grab.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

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
constexpr std::uint32_t DeviceEvents =
    XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
    XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_ENTER | XCB_INPUT_XI_EVENT_MASK_LEAVE;

// The pointer that the core protocol means, as XInput 2 numbers it; 0 without XInput.
std::uint16_t corePointer(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return 0;
    const auto pointer = owned(xcb_input_xi_get_client_pointer_reply(
        connection, xcb_input_xi_get_client_pointer(connection, XCB_WINDOW_NONE), nullptr));
    return pointer ? pointer->deviceid : 0;
}

// Whether the toolkit reads `window`'s pointer through XInput 2: it has chosen the devices' button
// events there (the core ones come too, but it drops their wheel). Its grab of the pointer is then
// an XInput 2 grab.
bool readsDevices(xcb_connection_t *connection, xcb_window_t window)
{
    const auto selected = owned(xcb_input_xi_get_selected_events_reply(
        connection, xcb_input_xi_get_selected_events(connection, window), nullptr));
    if (!selected)
        return false;
    for (auto masks = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); masks.rem > 0;
         xcb_input_event_mask_next(&masks)) {
        const std::uint32_t *bits = xcb_input_event_mask_mask(masks.data);
        if (xcb_input_event_mask_mask_length(masks.data) > 0 &&
            (bits[0] & XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS))
            return true;
    }
    return false;
}

// The pointer grabbed for `window` as the toolkit grabs it: a grab of the other kind, core or
// XInput 2, would make the toolkit's that follows fail with AlreadyGrabbed, whatever it then says,
// and leave the server delivering the kind of events it does not take the wheel from.
bool grabPointer(xcb_connection_t *connection, xcb_window_t window, std::uint16_t device)
{
    if (device != 0) {
        std::uint32_t mask = DeviceEvents;
        const auto grab = owned(xcb_input_xi_grab_device_reply(
            connection,
            xcb_input_xi_grab_device(connection, window, XCB_CURRENT_TIME, XCB_CURSOR_NONE, device,
                                     XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, false, 1,
                                     &mask),
            nullptr));
        return grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    }
    const auto grab = owned(xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, false, window, PointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    return grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
}

void ungrabPointer(xcb_connection_t *connection, std::uint16_t device)
{
    if (device != 0)
        xcb_input_xi_ungrab_device(connection, XCB_CURRENT_TIME, device);
    else
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
}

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
// takes them over, the same program's grabs of the same kind on the same window: it routes the
// pointer and the keys to the window and shows its cross cursor. The pointer comes first: a
// keyboard grab let go again would leave a focus change behind that reads as the grab lost.
void X11Grab::tryOnce()
{
    QWindow *native = window ? window->windowHandle() : nullptr;
    if (!native || !connection) {
        Q_EMIT Refused();
        return;
    }
    const auto id = xcb_window_t(window->winId());
    device = readsDevices(connection, id) ? corePointer(connection) : 0;
    bool both = false;
    if (grabPointer(connection, id, device)) {
        const auto keyboard =
            owned(xcb_grab_keyboard_reply(connection,
                                          xcb_grab_keyboard(connection, false, id, XCB_CURRENT_TIME,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                          nullptr));
        both = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
        if (!both)
            ungrabPointer(connection, device);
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
        ungrabPointer(connection, device);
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
        ungrabPointer(connection, device);
        xcb_flush(connection);
    }
}
