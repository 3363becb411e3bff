// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoupePick.h"

#include <ColourSample.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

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

// How long the pointer stays still before the sample under it is told: a motion that goes on says
// nothing.
constexpr int RestMs = 300;

} // namespace

LoupePick::LoupePick(QObject *parent) : ColourPick(parent)
{
    rest.setSingleShot(true);
    rest.setInterval(RestMs);
    connect(&rest, &QTimer::timeout, this, [this] { tell(SampleNews::Rested); });
    connect(&grab, &X11Grab::Held, this, [this] { Follow(nullptr); });
    connect(&grab, &X11Grab::Refused, this, [this] { Finish(Outcome::Failed, PickFailure::CannotGrab); });
    if (qApp)
        qApp->installNativeEventFilter(this);
}

LoupePick::~LoupePick()
{
    if (busy)
        Finish(Outcome::Cancelled);
    if (qApp)
        qApp->removeNativeEventFilter(this);
    delete retiring;
}

// The pick is under way, and takes every key and click, from the moment it is asked for: a key
// pressed at once (Esc, say, a moment after the shortcut) is the pick's, however long the pick then
// takes to show its loupe and to grab. The picture is taken on the next turn of the event loop,
// once a menu that offered the pick has gone from the screen and let the pointer and the keyboard
// go.
bool LoupePick::Start(QWidget *window)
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
void LoupePick::setUp(QWidget *window)
{
    PickFailure failure = PickFailure::None;
    try {
        failure = Begin(window);
    } catch (...) {
        failure = PickFailure::NoScreen;
    }
    if (failure != PickFailure::None)
        Finish(Outcome::Failed, failure);
}

void LoupePick::PrepareLoupe()
{
    if (prepared)
        return;
    prepared = new Loupe;
    prepared->winId();
}

void LoupePick::ShowLoupe(std::shared_ptr<const ScreenPicture> newPicture, QPoint pixel,
                          xcb_connection_t *connection, QWidget *newTarget)
{
    picture = std::move(newPicture);
    loupe = prepared ? prepared.data() : new Loupe;
    prepared = nullptr;
    loupe->SetPicture(picture);
    loupe->SetSampleSize(SampleSize());
    loupe->setMouseTracking(true);
    ShowAt(pixel);
    loupe->show();
    target = newTarget ? newTarget : loupe.data();
    target->setMouseTracking(true);
    targetWindow = std::uint32_t(target->winId());
    grab.Take(target, connection);
}

void LoupePick::Cancel()
{
    Finish(Outcome::Cancelled);
}

void LoupePick::Finish(Outcome outcome, PickFailure failure, const QRgb *given)
{
    if (!busy)
        return;
    QRgb colour = given ? *given : 0;
    if (outcome == Outcome::Picked && !given && !(loupe && loupe->HotSpotColour(colour)))
        outcome = Outcome::Cancelled;
    busy = false;
    pressed = Qt::NoButton;
    rest.stop();
    qApp->removeEventFilter(this);
    grab.Release();
    if (prepared) {
        prepared->deleteLater();
        prepared = nullptr;
    }
    if (loupe) {
        loupe->SetPicture(nullptr);
        loupe->hide();
        // Kept, hidden, until the next pick ends: the keys pressed just after this pick that the X
        // server sent to it while it still held the keyboard (Ctrl+P again, say) still reach the
        // program through it instead of being dropped with its window. The one before it goes
        // once the event at hand is handled (it may be the one that event is for).
        if (retiring)
            retiring->deleteLater();
        retiring = loupe;
        loupe = nullptr;
    }
    retiredWindow = targetWindow;
    targetWindow = 0;
    target = nullptr;
    // The picture of the screens goes with the pick.
    picture.reset();
    Ended();
    QMetaObject::invokeMethod(
        this,
        [this, outcome, colour, failure] {
            Q_EMIT Finished(outcome, qRed(colour), qGreen(colour), qBlue(colour),
                            outcome == Outcome::Failed ? failure : PickFailure::None);
        },
        Qt::QueuedConnection);
}

void LoupePick::take()
{
    // The pixel under the pointer's hot spot as the pick is taken: a motion that the loupe has not
    // seen (one made while another program still held the pointer) counts too.
    Follow(nullptr);
    Finish(Outcome::Picked);
}

// The loupe on the monitor the pixel is on, beside it. Monitors are the toolkit's screens: each
// keeps its top left in device pixels and measures its size in its own scaled pixels.
void LoupePick::ShowAt(QPoint pixel)
{
    if (!loupe)
        return;
    loupe->SetHotSpot(pixel);
    const QPoint point = ScreenPoint(pixel);
    const QScreen *monitor = nullptr;
    QRect monitorPixels;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const QRect device(logical.topLeft(), (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize());
        if (device.contains(point) || !monitor) {
            monitor = screen;
            monitorPixels = device;
            if (device.contains(point))
                break;
        }
    }
    if (!monitor)
        return;
    const qreal ratio = monitor->devicePixelRatio();
    const QSize size = (QSizeF(loupe->size()) * ratio).toSize();
    const QPoint corner = Loupe::Placement(point, monitorPixels, size, qRound(Loupe::Gap * ratio));
    const QPoint origin = monitorPixels.topLeft();
    loupe->move(origin + QPointF(QPointF(corner - origin) / ratio).toPoint());
}

void LoupePick::keyPress(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        return Finish(Outcome::Cancelled);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return take();
    case Qt::Key_Left:
        MoveBy(-step, 0);
        return tell(SampleNews::Moved);
    case Qt::Key_Right:
        MoveBy(step, 0);
        return tell(SampleNews::Moved);
    case Qt::Key_Up:
        MoveBy(0, -step);
        return tell(SampleNews::Moved);
    case Qt::Key_Down:
        MoveBy(0, step);
        return tell(SampleNews::Moved);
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
void LoupePick::resample(int size)
{
    const int before = SampleSize();
    SetSampleSize(size);
    if (loupe)
        loupe->SetSampleSize(SampleSize());
    if (SampleSize() != before)
        tell(SampleNews::Resized);
}

// The sample under the loupe as it is now, for a screen reader; a sample that cannot be read says
// nothing.
void LoupePick::tell(SampleNews news)
{
    QRgb colour = 0;
    if (busy && loupe && loupe->HotSpotColour(colour))
        Q_EMIT SampleChanged(news, qRed(colour), qGreen(colour), qBlue(colour), SampleSize());
}

// A step of the sample's size for each notch of the wheel: away from the user, larger. A wheel
// that turns in finer steps (a touchpad's) adds them up to a notch.
void LoupePick::turnWheel(QWheelEvent *event)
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
// then the toolkit routes them all to the window that holds the grab.
bool LoupePick::eventFilter(QObject *watched, QEvent *event)
{
    if (!busy)
        return false;
    if (grab.IsHeld()) {
        if (target && watched == target)
            return targetEvent(event);
        // The toolkit takes them from whichever of the program's windows they reached to the target.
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
        Finish(Outcome::Cancelled);
    return true;
}

bool LoupePick::targetEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        Follow(static_cast<QMouseEvent *>(event));
        rest.start();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Follow(static_cast<QMouseEvent *>(event));
        if (pressed == Qt::NoButton)
            pressed = static_cast<QMouseEvent *>(event)->button();
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == pressed) {
            if (pressed == Qt::RightButton)
                Finish(Outcome::Cancelled);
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

void LoupePick::LetInputGo()
{
    qApp->removeEventFilter(this);
}

void LoupePick::CancelLater()
{
    QMetaObject::invokeMethod(
        this,
        [this, pick = picks] {
            if (pick == picks)
                Cancel();
        },
        Qt::QueuedConnection);
}

// Losing the window of the grab or the grab itself ends the pick as cancelled: the window unmapped
// by someone else, while the pick waits for the grab too, or the keyboard's grab broken (the X
// server's XF86Ungrab action) while the window stays.
//
// The window never takes the focus; the X server says the focus went to it and back only because
// the pick's grab of the keyboard is on it. The toolkit is not told: for it the program's window
// keeps the focus, and the keys of the grab go from there to the grabber. Told, it would hand the
// keys pressed just after a pick to the pick's window that has gone, Ctrl+P among them.
bool LoupePick::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_UNMAP_NOTIFY:
        if (busy && targetWindow != 0 &&
            static_cast<const xcb_unmap_notify_event_t *>(message)->window == targetWindow)
            CancelLater();
        break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // The same layout for both.
        const auto *focus = static_cast<const xcb_focus_out_event_t *>(message);
        if (focus->event == 0 || (focus->event != targetWindow && focus->event != retiredWindow))
            break;
        // Only the window of the pick under way: the word of the last pick's window, let go when
        // that pick ended, may come after the next pick holds its grab, and ends nothing. Where
        // the keys go to the window under the pointer (no window manager, or one that leaves the
        // focus so), the pick's own grab of the keyboard tells the window under the grabbed
        // pointer, its own, that the keys no longer go there by the pointer (detail Pointer), just
        // before it says they go there by the grab: that is no loss either.
        if ((event->response_type & 0x7f) == XCB_FOCUS_OUT && busy && grab.IsHeld() &&
            focus->event == targetWindow && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED &&
            focus->detail != XCB_NOTIFY_DETAIL_POINTER)
            CancelLater();
        return true;
    }
    default:
        break;
    }
    return false;
}
