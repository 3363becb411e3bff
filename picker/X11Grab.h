// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer and the keyboard of an X11 screen taken for one window, as a pick needs them: every
// click and key goes to that window, with a cross cursor wherever the pointer goes. Another program
// may hold them for a moment (a window manager while the key that started the program is still
// down, a menu closing), so the grab is tried again for about a second before it is given up.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

class X11Grab : public QObject
{
    Q_OBJECT

public:
    // How often, and how far apart, the grab is tried: one second.
    static constexpr int Tries = 20;
    static constexpr int RetryMs = 50;

    explicit X11Grab(QObject *parent = nullptr);
    ~X11Grab() override;

    // Starts taking the pointer and the keyboard for `window`, which is shown. Held or Refused
    // follows once, at once or on a later turn of the event loop, unless Release comes first.
    void Take(QWidget *window, xcb_connection_t *connection);
    // Lets both go (or stops trying); nothing follows.
    void Release();
    bool IsHeld() const { return held; }

Q_SIGNALS:
    // Both are held: the toolkit routes the pointer and the keys to the window.
    void Held();
    // Another program held one of them for every try.
    void Refused();

private:
    void tryOnce();

    QPointer<QWidget> window;
    xcb_connection_t *connection = nullptr;
    // The pointer grabbed through XInput 2, or 0 for the core protocol's grab.
    std::uint16_t device = 0;
    int tries = 0;
    bool held = false;
    QTimer retry;
};
