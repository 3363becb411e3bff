// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Pick.h"

#include "Loupe.h"
#include "X11Picture.h"

#include <ColourSample.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The root window of the screen `window` is on, or of the first screen.
xcb_window_t rootOf(xcb_connection_t *connection, QWidget *window)
{
    if (window && window->internalWinId()) {
        const auto tree = owned(xcb_query_tree_reply(
            connection, xcb_query_tree(connection, xcb_window_t(window->internalWinId())), nullptr));
        if (tree)
            return tree->root;
    }
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The pointer's hot spot on `root`, in device pixels; false when it is on another screen.
bool pointerPosition(xcb_connection_t *connection, xcb_window_t root, QPoint &position)
{
    const auto pointer =
        owned(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!pointer || !pointer->same_screen)
        return false;
    position = QPoint(pointer->root_x, pointer->root_y);
    return true;
}

// The input that a pick takes for itself from the moment it is asked for: none of it reaches the
// program's windows until the pick has ended, even before the pick holds the pointer and the
// keyboard.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

X11ColourPick::X11ColourPick(QObject *parent) : ColourPick(parent)
{
    connect(&grab, &X11Grab::Held, this, [this] { follow(); });
    connect(&grab, &X11Grab::Refused, this, [this] { finish(Outcome::Failed, PickFailure::CannotGrab); });
    if (qApp)
        qApp->installNativeEventFilter(this);
}

X11ColourPick::~X11ColourPick()
{
    if (busy)
        finish(Outcome::Cancelled);
    if (qApp)
        qApp->removeNativeEventFilter(this);
    delete retiring;
}

// The pick is under way, and takes every key and click, from the moment it is asked for: a key
// pressed at once (Esc, say, a moment after the shortcut) is the pick's, however long the pick then
// takes to show its loupe and to grab. The picture is taken on the next turn of the event loop,
// once a menu that offered the pick has gone from the screen and let the pointer and the keyboard
// go.
bool X11ColourPick::Start(QWidget *window)
{
    if (busy)
        return false;
    busy = true;
    ++picks;
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this, pick = picks, window = QPointer<QWidget>(window)] {
        if (busy && pick == picks)
            setUp(window);
    });
    return true;
}

// A pick that cannot start ends at once, whatever stopped it: the next request can start a pick
// again. An exception (out of memory for the picture, say) ends it as a screen that cannot be read.
void X11ColourPick::setUp(QWidget *window)
{
    PickFailure failure = PickFailure::None;
    try {
        failure = begin(window);
    } catch (...) {
        failure = PickFailure::NoScreen;
    }
    if (failure != PickFailure::None)
        finish(Outcome::Failed, failure);
}

PickFailure X11ColourPick::begin(QWidget *window)
{
    connection = x11Connection();
    if (!connection)
        return PickFailure::NoScreen;
    root = rootOf(connection, window);
    // Taken before the loupe shows: the loupe never sees itself.
    PickFailure failure = PickFailure::None;
    picture = X11Picture::Take(connection, root, failure);
    if (!picture)
        return failure;
    QPoint pointer;
    if (!pointerPosition(connection, root, pointer))
        return PickFailure::CannotGrab;

    loupe = new Loupe;
    loupe->SetPicture(picture);
    loupe->SetSampleSize(SampleSize());
    loupe->setMouseTracking(true);
    showAt(pointer);
    loupe->show();
    loupeWindow = std::uint32_t(loupe->winId());
    grab.Take(loupe, connection);
    return PickFailure::None;
}

void X11ColourPick::Cancel()
{
    finish(Outcome::Cancelled);
}

void X11ColourPick::finish(Outcome outcome, PickFailure failure)
{
    if (!busy)
        return;
    QRgb colour = 0;
    if (outcome == Outcome::Picked && !(loupe && loupe->HotSpotColour(colour)))
        outcome = Outcome::Cancelled;
    busy = false;
    pressed = Qt::NoButton;
    qApp->removeEventFilter(this);
    grab.Release();
    if (loupe) {
        loupe->SetPicture(nullptr);
        loupe->hide();
        // Kept, hidden, until the next pick ends: the keys pressed just after this pick that the X
        // server sent to it while it still held the keyboard (Ctrl+P again, say) still reach the
        // program through it instead of being dropped with its window.
        delete retiring;
        retiring = loupe;
        loupe = nullptr;
    }
    retiredWindow = loupeWindow;
    loupeWindow = 0;
    // The picture of the screens goes with the pick: its pixmap is freed on the server.
    picture.reset();
    QMetaObject::invokeMethod(
        this,
        [this, outcome, colour, failure] {
            Q_EMIT Finished(outcome, qRed(colour), qGreen(colour), qBlue(colour),
                            outcome == Outcome::Failed ? failure : PickFailure::None);
        },
        Qt::QueuedConnection);
}

void X11ColourPick::take()
{
    // The pixel under the pointer's hot spot as the pick is taken: a motion that the loupe has not
    // seen (one made while another program still held the pointer) counts too.
    follow();
    finish(Outcome::Picked);
}

void X11ColourPick::follow()
{
    QPoint pointer;
    if (connection && pointerPosition(connection, root, pointer))
        showAt(pointer);
}

// The loupe on the monitor the pixel is on, beside it. Monitors are the toolkit's screens: each
// keeps its top left in device pixels and measures its size in its own scaled pixels.
void X11ColourPick::showAt(QPoint pixel)
{
    if (!loupe)
        return;
    loupe->SetHotSpot(pixel);
    const QScreen *monitor = nullptr;
    QRect monitorPixels;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const QRect device(logical.topLeft(), (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize());
        if (device.contains(pixel) || !monitor) {
            monitor = screen;
            monitorPixels = device;
            if (device.contains(pixel))
                break;
        }
    }
    if (!monitor)
        return;
    const qreal ratio = monitor->devicePixelRatio();
    const QSize size = (QSizeF(loupe->size()) * ratio).toSize();
    const QPoint corner = Loupe::Placement(pixel, monitorPixels, size, qRound(Loupe::Gap * ratio));
    const QPoint origin = monitorPixels.topLeft();
    loupe->move(origin + QPointF(QPointF(corner - origin) / ratio).toPoint());
}

void X11ColourPick::movePointer(int dx, int dy)
{
    if (!loupe || !picture)
        return;
    const QSize size = picture->Size();
    const QPoint to(std::clamp(loupe->HotSpot().x() + dx, 0, size.width() - 1),
                    std::clamp(loupe->HotSpot().y() + dy, 0, size.height() - 1));
    xcb_warp_pointer(connection, XCB_WINDOW_NONE, root, 0, 0, 0, 0, std::int16_t(to.x()),
                     std::int16_t(to.y()));
    xcb_flush(connection);
    showAt(to);
}

void X11ColourPick::keyPress(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        return finish(Outcome::Cancelled);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return take();
    case Qt::Key_Left:
        return movePointer(-step, 0);
    case Qt::Key_Right:
        return movePointer(step, 0);
    case Qt::Key_Up:
        return movePointer(0, -step);
    case Qt::Key_Down:
        return movePointer(0, step);
    // The sample's size, the keypad's keys too; "=" is "+" without Shift on many layouts.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return resample(LargerSampleSize(SampleSize()));
    case Qt::Key_Minus:
        return resample(SmallerSampleSize(SampleSize()));
    default:
        return;
    }
}

// The sample's size for this pick and the next ones.
void X11ColourPick::resample(int size)
{
    SetSampleSize(size);
    if (loupe)
        loupe->SetSampleSize(SampleSize());
}

// A step of the sample's size for each notch of the wheel: away from the user, larger. A wheel
// that turns in finer steps (a touchpad's) adds them up to a notch.
void X11ColourPick::turnWheel(QWheelEvent *event)
{
    constexpr int Notch = 120;
    const int turn = event->angleDelta().y();
    if (turn == 0)
        return;
    // Turned back: what was left of a notch the other way is dropped.
    if (wheelTurn != 0 && (turn > 0) != (wheelTurn > 0))
        wheelTurn = 0;
    wheelTurn += turn;
    for (; wheelTurn >= Notch; wheelTurn -= Notch)
        resample(LargerSampleSize(SampleSize()));
    for (; wheelTurn <= -Notch; wheelTurn += Notch)
        resample(SmallerSampleSize(SampleSize()));
}

// Every key and click while the pick is under way is the pick's. Until the pick holds the pointer
// and the keyboard, those that reach the program's windows do nothing but Esc, which ends the pick;
// then the toolkit routes them all to the loupe.
bool X11ColourPick::eventFilter(QObject *watched, QEvent *event)
{
    if (!busy)
        return false;
    if (grab.IsHeld()) {
        if (loupe && watched == loupe)
            return loupeEvent(event);
        // The toolkit takes them from whichever of the program's windows they reached to the loupe.
        if (watched->isWindowType())
            return false;
    }
    if (!isInput(event->type()))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut of the window acts on it.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        finish(Outcome::Cancelled);
    return true;
}

bool X11ColourPick::loupeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        follow();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        follow();
        if (pressed == Qt::NoButton)
            pressed = static_cast<QMouseEvent *>(event)->button();
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == pressed) {
            if (pressed == Qt::RightButton)
                finish(Outcome::Cancelled);
            else
                take();
        }
        return true;
    case QEvent::KeyPress:
        keyPress(static_cast<QKeyEvent *>(event));
        return true;
    case QEvent::Wheel:
        turnWheel(static_cast<QWheelEvent *>(event));
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// Ends this pick, not a later one, once the event at hand has been handled.
void X11ColourPick::cancelLater()
{
    QMetaObject::invokeMethod(
        this,
        [this, pick = picks] {
            if (pick == picks)
                Cancel();
        },
        Qt::QueuedConnection);
}

// Losing the loupe or the grab ends the pick as cancelled: the loupe's window unmapped by someone
// else, while the pick waits for the grab too, or the keyboard's grab broken (the X server's
// XF86Ungrab action) while the loupe stays.
//
// The loupe never takes the focus; the X server says the focus went to it and back only because
// the pick's grab of the keyboard is on it. The toolkit is not told: for it the program's window
// keeps the focus, and the keys of the grab go from there to the loupe, the grabber. Told, it
// would hand the keys pressed just after a pick to the loupe's window that has gone, Ctrl+P among
// them.
bool X11ColourPick::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_UNMAP_NOTIFY:
        if (busy && loupeWindow != 0 &&
            static_cast<const xcb_unmap_notify_event_t *>(message)->window == loupeWindow)
            cancelLater();
        break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // The same layout for both.
        const auto *focus = static_cast<const xcb_focus_out_event_t *>(message);
        if (focus->event == 0 || (focus->event != loupeWindow && focus->event != retiredWindow))
            break;
        // Only the loupe of the pick under way: the word that the last pick's loupe lost the
        // focus as its grab ended may come once the next pick holds the keyboard.
        if ((event->response_type & 0x7f) == XCB_FOCUS_OUT && busy && grab.IsHeld() &&
            focus->event == loupeWindow && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
            cancelLater();
        return true;
    }
    default:
        break;
    }
    return false;
}
