// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick through the desktop portal's Screenshot.PickColor, for a Wayland session, where the
// program cannot read other programs' windows itself. Every call on the bus is asynchronous, so
// the window stays responsive while the portal's picker is open; nothing touches the bus before a
// pick starts.
#pragma once

#include "ColourPick.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

class PortalColourPick : public ColourPick
{
    Q_OBJECT

public:
    // A pick on the session bus, which it connects to when the first pick starts.
    explicit PortalColourPick(QObject *parent = nullptr);
    // A pick on `bus` instead.
    explicit PortalColourPick(const QDBusConnection &bus, QObject *parent = nullptr);

    bool Start(QWidget *window) override;
    void Cancel() override;
    bool Busy() const override { return busy; }

    // How long the portal has to reply to each call, in milliseconds, before the pick ends with
    // PickFailure::PortalNoAnswer; -1 (the default) is the bus's own limit of 25 seconds. The
    // user's time in the portal's picker is not limited.
    void SetReplyTimeout(int milliseconds) { replyTimeout = milliseconds; }

private Q_SLOTS:
    // The request's Response signal (received through QDBusConnection::connect, which names slots
    // by their signature).
    void portalResponse(const QDBusMessage &message);

private:
    QDBusConnection connection() const;
    void versionRead(QDBusPendingCallWatcher *watcher, quint64 pick);
    void pickColorAnswered(QDBusPendingCallWatcher *watcher, quint64 pick);
    void failWithoutReply(const QString &name, quint64 pick);
    void watchPortal();
    void closeRequest();
    bool subscribe(const QString &path);
    void unsubscribe();
    void finish(Outcome outcome, int red, int green, int blue, PickFailure failure);
    void fail(PickFailure failure) { finish(Outcome::Failed, 0, 0, 0, failure); }
    void finishLater(Outcome outcome, PickFailure failure);

    std::optional<QDBusConnection> ownBus; // the bus given, instead of the session bus
    int replyTimeout = -1;
    QDBusServiceWatcher *portalWatcher = nullptr; // made on first use
    bool busy = false;
    quint64 serial = 0;       // counts the picks; an answer for an earlier one is dropped
    QString parentWindow;     // the portal's name of the window whose pick it is
    QString portal;           // the unique bus name of the portal that answered
    QString requestPath;      // the request whose Response is subscribed to
    bool requestOpen = false; // the portal has taken the PickColor call and not answered yet
};
