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

// How long a hidden window waits at most for the window manager to let it go before it is shown
// again: a net for a window manager that does not report it.
constexpr int WithdrawalTimeoutMs = 2000;

// The X11 side: the connection, the two window properties followed, and reading one.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct WindowManagerAtoms
{
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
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
                                          internAtom(connection, "_NET_FRAME_EXTENTS")};
    return atoms;
}

// The first values of a window property of 32-bit items; fewer (none) when the window has fewer.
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

// The frame the window manager has published for the window (_NET_FRAME_EXTENTS: left, right,
// top, bottom), if it has.
std::optional<QMargins> publishedFrame(xcb_connection_t *connection, xcb_window_t window)
{
    const std::vector<std::uint32_t> extents =
        property32(connection, window, windowManagerAtoms(connection).frameExtents, 4);
    if (extents.size() != 4)
        return std::nullopt;
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    withdrawalTimeout.setSingleShot(true);
    withdrawalTimeout.setInterval(WithdrawalTimeoutMs);
    connect(&withdrawalTimeout, &QTimer::timeout, this, &TForm::windowManagerLetGo);
}

// On X11 a window that is shown again before the window manager has finished withdrawing it can
// be left unmapped: the manager handles the stale hide after the new show and lets the window go,
// though the program holds it shown (F1 held down toggles the help window that fast). So a show
// that comes while the window manager has not yet let the window go after a hide waits for it:
// the window counts as shown at once, and reaches the screen when the window manager reports the
// window withdrawn (its WM_STATE), or after a time-out should it never do.
void TForm::setVisible(bool visible)
{
    if (isWindow() && visible && withdrawing && !isVisible()) {
        showHeld = true;
        setAttribute(Qt::WA_DontShowOnScreen, true);
        QWidget::setVisible(true);
        return;
    }
    if (isWindow() && !visible && showHeld) {
        // Not on the screen yet: the window manager has nothing more to withdraw.
        showHeld = false;
        QWidget::setVisible(false);
        setAttribute(Qt::WA_DontShowOnScreen, false);
        return;
    }
    const bool onScreen = isWindow() && isVisible();
    QWidget::setVisible(visible);
    // A window manager that has managed the window once sets its WM_STATE again for every map
    // and hide, also for a map it has not yet carried out when the hide comes.
    if (!visible && onScreen && windowManaged) {
        withdrawing = true;
        withdrawalTimeout.start();
    }
}

void TForm::windowManagerLetGo()
{
    withdrawing = false;
    withdrawalTimeout.stop();
    showHeldWindow();
}

// The window has counted as shown all the while; hidden and shown again within this call, it
// reaches the screen without a state the program could see in between.
void TForm::showHeldWindow()
{
    if (!showHeld)
        return;
    showHeld = false;
    QWidget::setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen, false);
    QWidget::setVisible(true);
}

// The frame's size is known only once the window manager has framed the window, which some
// managers (KWin) do only after the window is mapped, and a frame still being built reads as a
// size of its own (even a negative one). So the window is centred with the frame known now, and
// again whenever the frame changes, until it is on the screen with the frame the window manager
// published.
void TForm::CentreOnScreen()
{
    centring = true;
    centredFrame = QMargins(-1, -1, -1, -1);
    followFrame();
}

void TForm::followFrame()
{
    if (!centring)
        return;
    QWindow *native = windowHandle();
    xcb_connection_t *connection = x11Connection();
    if (!native || !connection) {
        // Without X11 the toolkit's idea of the frame is all there is, and nothing tells of a change.
        centring = false;
        placeFrame(native ? native->frameMargins() : QMargins());
        return;
    }
    const std::optional<QMargins> published = publishedFrame(connection, native->winId());
    const QMargins frame = published ? *published : native->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return;
    if (frame != centredFrame)
        placeFrame(frame);
    if (published && native->isExposed())
        centring = false;
}

void TForm::placeFrame(const QMargins &frame)
{
    centredFrame = frame;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = size().grownBy(frame);
    const QPoint framePosition(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                               area.y() + std::max(0, (area.height() - outer.height()) / 2));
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
                const std::uint32_t previous = wmState;
                wmState = state.empty() ? 0 : state[0];
                windowManaged = windowManaged || wmState != 0;
                if (wmState == 0 && withdrawing)
                    windowManagerLetGo();
                if (previous == 3 && wmState == 1)
                    Q_EMIT RestoredFromMinimised();
            } else if (change->atom == atoms.frameExtents) {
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
