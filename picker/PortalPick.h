// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick through the desktop portal's Screenshot.PickColor, for a Wayland session, where the
// program cannot read other programs' windows itself. Every call on the bus is asynchronous, so
// the window stays responsive while the portal's picker is open; nothing touches the bus before a
// pick starts.
#pragma once

#include "ColourPick.h"

#include <QDBusMessage>
#include <QString>

class QDBusPendingCallWatcher;

class PortalColourPick : public ColourPick
{
    Q_OBJECT

public:
    using ColourPick::ColourPick;

    bool Start(QWidget *window) override;
    void Cancel() override;
    bool Busy() const override { return busy; }

private Q_SLOTS:
    // The request's Response signal (received through QDBusConnection::connect, which names slots
    // by their signature).
    void portalResponse(const QDBusMessage &message);

private:
    void versionRead(QDBusPendingCallWatcher *watcher, quint64 pick);
    void pickColorAnswered(QDBusPendingCallWatcher *watcher, quint64 pick);
    bool subscribe(const QString &path);
    void unsubscribe();
    void finish(Outcome outcome, int red, int green, int blue, PickFailure failure);
    void finishLater(Outcome outcome, PickFailure failure);

    bool busy = false;
    quint64 serial = 0;       // counts the picks; an answer for an earlier one is dropped
    QString parentWindow;     // the portal's name of the window whose pick it is
    QString portal;           // the unique bus name of the portal that answered
    QString requestPath;      // the request whose Response is subscribed to
    bool requestOpen = false; // the portal has taken the PickColor call and not answered yet
};
