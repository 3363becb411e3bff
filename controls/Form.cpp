// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Application.h"
#include "Controls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr Qt::KeyboardModifiers ShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool takesTypedCharacters(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<const QLineEdit *>(widget);
}

// Whether a caption's accelerator (the letter after a single '&') is the given upper-case letter.
bool hasAccelerator(const QString &caption, QChar letter)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    return !mnemonic.isEmpty() && mnemonic[0].key() == letter.unicode();
}

// How long a hidden window waits at most for the window manager to report that it let the window
// go before a show is carried out: the net for a hide that the window manager has nothing to report
// of (see TForm::setVisible).
constexpr int WithdrawalTimeoutMs = 2000;

// The X11 side: the connection, and the window manager's part that the toolkit does not tell.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct WindowManagerAtoms
{
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

const WindowManagerAtoms &windowManagerAtoms(xcb_connection_t *connection)
{
    static const WindowManagerAtoms atoms{internAtom(connection, "WM_STATE"),
                                          internAtom(connection, "_NET_FRAME_EXTENTS"),
                                          internAtom(connection, "_NET_SUPPORTED")};
    return atoms;
}

// The values of a window property of 32-bit items, at most `count` of them; none when the window
// has no such property.
std::vector<std::uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                      std::uint32_t count)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, count),
        nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Whether the window manager publishes frames at all (it lists _NET_FRAME_EXTENTS as supported).
bool managerPublishesFrames(xcb_connection_t *connection, xcb_window_t window)
{
    const WindowManagerAtoms &atoms = windowManagerAtoms(connection);
    const auto tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    const std::vector<std::uint32_t> supported = property32(connection, root, atoms.supported, 4096);
    return std::find(supported.cbegin(), supported.cend(), atoms.frameExtents) != supported.cend();
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    withdrawalTimeout.setSingleShot(true);
    withdrawalTimeout.setInterval(WithdrawalTimeoutMs);
    connect(&withdrawalTimeout, &QTimer::timeout, this, &TForm::windowManagerLetGo);
}

bool TForm::Visible() const
{
    return isVisible() || showHeld;
}

// On X11 a window that is shown again before the window manager has finished withdrawing it can
// be left unmapped: the manager handles the stale hide after the new show and lets the window go,
// though the program holds it shown (F1 held down toggles the help window that fast). So a show
// that comes while the window manager has not yet let the window go after a hide is held until it
// has: the window counts as shown (Visible) at once and reaches the screen, shown to the toolkit
// and to screen readers once, when the window manager reports the window withdrawn (its WM_STATE),
// or after a time-out where it has nothing to report (or has quit).
void TForm::setVisible(bool visible)
{
    // A window closed by the window manager loses its native window, and a new one starts afresh.
    if (withdrawing != 0 && internalWinId() != withdrawing)
        windowManagerLetGo();
    if (isWindow() && withdrawing != 0 && !isVisible()) {
        if (visible != showHeld) {
            showHeld = visible;
            Q_EMIT VisibleChanged(visible);
        }
        return;
    }
    const bool onScreen = isWindow() && isVisible();
    const bool wasVisible = Visible();
    QWidget::setVisible(visible);
    // A window manager that has managed the window once sets its WM_STATE again for every map
    // and hide, also for a map it has not yet carried out when the hide comes, unless it passes
    // over that map altogether (openbox does, for a window that is unmapped again by the time it
    // comes to the map): then it has nothing to report, and the wait ends after a while.
    if (!visible && onScreen && windowManaged) {
        withdrawing = internalWinId();
        withdrawalTimeout.start();
    }
    if (Visible() != wasVisible)
        Q_EMIT VisibleChanged(Visible());
}

void TForm::windowManagerLetGo()
{
    withdrawing = 0;
    withdrawalTimeout.stop();
    if (std::exchange(showHeld, false))
        QWidget::setVisible(true);
}

// The frame's size is known only once the window manager has framed the window, which some
// managers (KWin) do only after the window is mapped, and a frame still being built reads as a
// size of its own (even a negative one). So the window is centred with the frame known now, and
// again whenever the frame changes, until it is on the screen with the frame the window manager
// published, or, with a manager that publishes no frames, until it is on the screen.
void TForm::CentreOnScreen()
{
    if (keepPlacement)
        return;
    centring = true;
    centredFrame = QMargins(-1, -1, -1, -1);
    followFrame();
}

void TForm::followFrame()
{
    QWindow *native = windowHandle();
    if (!centring || !native)
        return;
    // In the toolkit's device-independent pixels, as the window's size and the screen's.
    const QMargins frame = native->frameMargins();
    xcb_connection_t *connection = x11Connection();
    if (!connection) {
        // Without X11 the toolkit's idea of the frame is all there is, and nothing tells of a change.
        centring = false;
        placeFrame(frame);
        return;
    }
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return;
    if (frame != centredFrame)
        placeFrame(frame);
    if (native->isExposed() && (framePublished || !managerPublishesFrames(connection, native->winId())))
        centring = false;
}

void TForm::placeFrame(const QMargins &frame)
{
    centredFrame = frame;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The margins come in whole device-independent pixels, rounded from the device pixels of a
    // scaled screen: centred without a second rounding, the frame is off by at most a device pixel.
    const QRect area = screen->geometry();
    const QSize outer = size().grownBy(frame);
    const QPoint framePosition(area.x() + std::max(0, qRound((area.width() - outer.width()) / 2.0)),
                               area.y() + std::max(0, qRound((area.height() - outer.height()) / 2.0)));
    if (QWindow *native = windowHandle())
        native->setFramePosition(framePosition);
    else
        move(framePosition);
}

bool TForm::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    xcb_connection_t *connection = eventType == "xcb_generic_event_t" ? x11Connection() : nullptr;
    if (connection && isWindow()) {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // Handled after the toolkit has taken in the event (the frame it reads, say).
        const auto followFrameLater = [this] {
            if (centring)
                QMetaObject::invokeMethod(this, &TForm::followFrame, Qt::QueuedConnection);
        };
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
            const WindowManagerAtoms &atoms = windowManagerAtoms(connection);
            if (change->atom == atoms.wmState) {
                // ICCCM: 0 is WithdrawnState, 1 NormalState, 3 IconicState; a manager may remove the
                // property instead of setting it to WithdrawnState.
                const std::vector<std::uint32_t> state =
                    change->state == XCB_PROPERTY_DELETE
                        ? std::vector<std::uint32_t>()
                        : property32(connection, change->window, atoms.wmState, 1);
                const bool withdrawn = state.empty() || state[0] == 0;
                windowManaged = windowManaged || !withdrawn;
                if (withdrawn && withdrawing != 0)
                    windowManagerLetGo();
            } else if (change->atom == atoms.frameExtents) {
                // The toolkit reads the frame from the published extents once it has taken in this
                // event; before, it reads the window tree, and its margins do not tell which.
                framePublished = change->state == XCB_PROPERTY_NEW_VALUE;
                followFrameLater();
            }
            break;
        }
        case XCB_MAP_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
            followFrameLater();
            break;
        default:
            break;
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm::FormKeyDown(QObject *, int &, Qt::KeyboardModifiers) {}

void TForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    auto *application = qobject_cast<TApplication *>(QCoreApplication::instance());
    if (application && application->MainForm() == this)
        QCoreApplication::quit();
}

bool TForm::PreviewKeyPress(QWidget *receiver, QKeyEvent *event)
{
    if (dialogKey(receiver, event))
        return true;
    if (!KeyPreview)
        return false;
    int key = event->key();
    FormKeyDown(this, key, event->modifiers());
    return key == 0;
}

bool TForm::dialogKey(QWidget *receiver, QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ShiftCtrlAlt;
    const int key = event->key();

    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        for (TButton *button : findChildren<TButton *>()) {
            if (button->Cancel && button->isEnabled() && button->isVisible()) {
                button->Click();
                return true;
            }
        }
        return false;
    }

    auto *button = qobject_cast<TButton *>(receiver);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier && button) {
        button->Click();
        return true;
    }

    const bool wantsArrows = qobject_cast<QLineEdit *>(receiver) || qobject_cast<TTrackBar *>(receiver);
    if (!wantsArrows && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) &&
        ArrowOrder.contains(receiver)) {
        if (key == Qt::Key_Right || key == Qt::Key_Down)
            return moveFocusByArrow(receiver, true);
        if (key == Qt::Key_Left || key == Qt::Key_Up)
            return moveFocusByArrow(receiver, false);
    }

    if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && !takesTypedCharacters(receiver) &&
        event->text().size() == 1 && event->text()[0].isLetterOrNumber())
        return acceleratorAlone(event->text()[0].toUpper());
    return false;
}

bool TForm::moveFocusByArrow(QWidget *from, bool forward)
{
    const qsizetype count = ArrowOrder.size();
    const qsizetype start = ArrowOrder.indexOf(from);
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *candidate = ArrowOrder[(start + (forward ? step : count - step)) % count];
        // Every control of the list can hold the focus, even one that a click or Tab never gives it.
        if (candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool TForm::acceleratorAlone(QChar letter)
{
    for (TLabel *label : findChildren<TLabel *>()) {
        QWidget *target = label->buddy();
        if (target && label->isVisible() && target->isEnabled() && hasAccelerator(label->text(), letter)) {
            target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    for (TButton *button : findChildren<TButton *>()) {
        if (button->isEnabled() && button->isVisible() && hasAccelerator(button->text(), letter)) {
            button->Click();
            return true;
        }
    }
    return false;
}

quint32 DragSourceWindow()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return 0;
    static const xcb_atom_t selection = internAtom(connection, "XdndSelection");
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const quint32 owner = reply ? reply->owner : 0;
    std::free(reply);
    return owner;
}

void EndDragOfGoneSource(QWidget *window, quint32 source)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->windowHandle())
        return;
    static const xcb_atom_t leave = internAtom(connection, "XdndLeave");
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->window()->winId());
    event.type = leave;
    event.data.data32[0] = source;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}
