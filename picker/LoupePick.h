// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pick that the program shows itself, whatever its still picture of the screens is taken from:
// the loupe beside the pointer, the pointer and the keyboard grabbed, the keys, the sample, and the
// colour taken. A pick of its own kind says where the picture comes from and how the pixel to be
// taken follows the pointer.
#pragma once

#include "ColourPick.h"
#include "Loupe.h"
#include "X11Grab.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
struct xcb_connection_t;

class LoupePick : public ColourPick, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit LoupePick(QObject *parent = nullptr);
    ~LoupePick() override;

    bool Start(QWidget *window) override;
    void Cancel() override;
    bool Busy() const override { return busy; }

    // The loupe of the pick under way; none between picks.
    Loupe *CurrentLoupe() const { return loupe; }

protected:
    // Sets the pick up on the turn of the event loop after Start: the still picture taken, or asked
    // for. A failure ends the pick; otherwise ShowLoupe follows, now or later, or the pick ends.
    virtual PickFailure Begin(QWidget *window) = 0;
    // The pick has ended: what it showed or asked for of its own is let go.
    virtual void Ended() {}
    // The pixel to be taken is to move by (dx, dy) device pixels, on an arrow key.
    virtual void MoveBy(int dx, int dy) = 0;
    // The pointer moved, or a button went down, at `event`'s place (none: just before a key takes
    // the colour).
    virtual void Follow(const QMouseEvent *event) = 0;
    // Where the picture's pixel lies in the X screen's device pixels, the loupe's coordinates.
    virtual QPoint ScreenPoint(QPoint pixel) const { return pixel; }

    // The loupe's window made ready, not shown, for a picture that takes a while to come: ShowLoupe
    // then only shows it. It goes with the pick.
    void PrepareLoupe();
    // The picture is there: the loupe shows over it at `pixel`, the pointer and the keyboard are
    // grabbed for `target` (the loupe itself when null), which then takes every click and key.
    void ShowLoupe(std::shared_ptr<const ScreenPicture> picture, QPoint pixel, xcb_connection_t *connection,
                   QWidget *target = nullptr);
    // The loupe at the picture's pixel, beside it on its monitor.
    void ShowAt(QPoint pixel);
    // Ends the pick; a pick taken gives the loupe's colour, or `colour` when there is no loupe
    // (a pick that another way took).
    void Finish(Outcome outcome, PickFailure failure = PickFailure::None, const QRgb *colour = nullptr);
    // Ends this pick, not a later one, once the event at hand has been handled.
    void CancelLater();
    // Another picker has the pick from now on: the program's windows take their keys and clicks
    // again, and end the pick as they do with it (Esc).
    void LetInputGo();
    // The picture of the pick under way.
    const std::shared_ptr<const ScreenPicture> &Picture() const { return picture; }
    // Whether this pick (its number) is still the one under way.
    unsigned PickNumber() const { return picks; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void setUp(QWidget *window);
    void take();
    void keyPress(QKeyEvent *event);
    void resample(int size);
    void turnWheel(QWheelEvent *event);
    bool targetEvent(QEvent *event);
    void tell(SampleNews news);

    bool busy = false;
    // Counts the picks started, so that a cancel queued for one never ends the next.
    unsigned picks = 0;
    X11Grab grab;
    // The window that takes the clicks and keys of the pick under way, and its X window.
    QPointer<QWidget> target;
    std::uint32_t targetWindow = 0;
    std::shared_ptr<const ScreenPicture> picture;
    // The X window of the pick that ended last: the X server's word of its focus may come after
    // the pick.
    std::uint32_t retiredWindow = 0;
    QPointer<Loupe> loupe;
    // The loupe made ready for the pick under way, until it is shown.
    QPointer<Loupe> prepared;
    // The loupe of the pick that ended last, until it is deleted.
    QPointer<Loupe> retiring;
    // The button whose release ends the pick: the whole click is the pick's, none of it reaches
    // the window under the pointer.
    Qt::MouseButton pressed = Qt::NoButton;
    // The wheel's turn not yet taken as a step of the sample's size, in eighths of a degree.
    int wheelTurn = 0;
    // Restarted by every motion of the pointer: the sample is told once the pointer rests.
    QTimer rest;
};
