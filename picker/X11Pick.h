// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick on an X11 screen, taken by the program itself: a still picture of the screens, the pointer
// and the keyboard grabbed with a cross cursor, and a loupe beside the pointer.
#pragma once

#include "ColourPick.h"
#include "Loupe.h"
#include "X11Grab.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <cstdint>
#include <memory>

class QKeyEvent;
class QWheelEvent;
struct xcb_connection_t;

class X11ColourPick : public ColourPick, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11ColourPick(QObject *parent = nullptr);
    ~X11ColourPick() override;

    bool Start(QWidget *window) override;
    void Cancel() override;
    bool Busy() const override { return busy; }

    // The loupe of the pick under way; none between picks.
    Loupe *CurrentLoupe() const { return loupe; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void setUp(QWidget *window);
    PickFailure begin(QWidget *window);
    void finish(Outcome outcome, PickFailure failure = PickFailure::None);
    void take();
    void follow();
    void showAt(QPoint pixel);
    void movePointer(int dx, int dy);
    void keyPress(QKeyEvent *event);
    void resample(int size);
    void turnWheel(QWheelEvent *event);
    void cancelLater();
    bool loupeEvent(QEvent *event);

    bool busy = false;
    // Counts the picks started, so that a cancel queued for one never ends the next.
    unsigned picks = 0;
    X11Grab grab;
    xcb_connection_t *connection = nullptr;
    std::uint32_t root = 0;
    std::uint32_t loupeWindow = 0;
    // The still picture of the screens (every monitor) for the pick under way, kept on the server.
    std::shared_ptr<const ScreenPicture> picture;
    // The loupe's window of the pick that ended last: the X server's word of its focus may come
    // after the pick.
    std::uint32_t retiredWindow = 0;
    QPointer<Loupe> loupe;
    // The loupe of the pick that ended last, until it is deleted.
    QPointer<Loupe> retiring;
    // The button whose release ends the pick: the whole click is the pick's, none of it reaches
    // the window under the pointer.
    Qt::MouseButton pressed = Qt::NoButton;
    // The wheel's turn not yet taken as a step of the sample's size, in eighths of a degree.
    int wheelTurn = 0;
};
