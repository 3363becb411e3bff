// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One call to the desktop portal's Screenshot interface (PickColor, Screenshot) and the request it
// opens, kept as the portal's documentation asks and checked where a portal may answer wrongly:
// the interface's version read first; a handle_token of the program's own; the request's Response
// subscribed to before the call, from the portal's unique bus name only, and followed to the path
// the call returns; the parent window as "x11:<id>"; Request.Close when the caller gives up; the
// portal's name watched while the request is open; every argument's type checked before it is
// read; a call without a reply told apart from a portal that left the bus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// How a call ended without an answer of the portal's.
enum class PortalCallEnd
{
    NoBus,       // no session bus
    NoPortal,    // no desktop portal on the bus
    NoInterface, // the portal has no Screenshot interface
    TooOld,      // the interface's version is below the one the call needs
    BadVersion,  // the version came as something other than a variant holding a u
    CallFailed,  // the call was refused, or its reply was not an object path
    BadAnswer,   // the Response was not (u a{sv})
    Gone,        // the portal left the bus while the call or its request was open
    NoAnswer,    // the portal took a call and gave no reply in time
    TimedOut,    // the request gave no Response in the time set by SetAnswerTimeout
};

class PortalCall : public QObject
{
    Q_OBJECT

public:
    // A call on the session bus, which it connects to when the first call starts.
    explicit PortalCall(QObject *parent = nullptr);
    // A call on `bus` instead.
    explicit PortalCall(const QDBusConnection &bus, QObject *parent = nullptr);

    // How long the portal has to reply to each call, in milliseconds; -1 (the default) is the
    // bus's own limit of 25 seconds.
    void SetReplyTimeout(int milliseconds) { replyTimeout = milliseconds; }
    // How long the request may stay open without a Response before it is closed and ends with
    // PortalCallEnd::TimedOut; -1 (the default) is no limit.
    void SetAnswerTimeout(int milliseconds) { answerTimeout = milliseconds; }

    // Calls `method` of org.freedesktop.portal.Screenshot with (parentWindow, options plus a
    // handle_token), once the interface's version is at least `minimumVersion`. Returns false,
    // and starts nothing, while a call is under way. Either Answered or Ended follows, once, and
    // never inside Start.
    bool Start(const QString &method, uint minimumVersion, const QString &parentWindow,
               const QVariantMap &options);
    // Gives the call up: the portal's request is closed; no signal follows.
    void Cancel();
    bool Busy() const { return busy; }

Q_SIGNALS:
    // The request's Response, of the right types: the response code (0 success, 1 cancelled by the
    // user, 2 ended otherwise) and the results.
    void Answered(uint response, const QVariantMap &results);
    void Ended(PortalCallEnd end);

private Q_SLOTS:
    // The request's Response signal (received through QDBusConnection::connect, which names slots
    // by their signature).
    void portalResponse(const QDBusMessage &message);

private:
    QDBusConnection connection() const;
    void versionRead(QDBusPendingCallWatcher *watcher, quint64 call);
    void callAnswered(QDBusPendingCallWatcher *watcher, quint64 call);
    void endWithoutReply(const QString &name, quint64 call);
    void watchPortal();
    void closeRequest();
    bool subscribe(const QString &path);
    void unsubscribe();
    void stop();
    void end(PortalCallEnd how);

    std::optional<QDBusConnection> ownBus; // the bus given, instead of the session bus
    int replyTimeout = -1;
    int answerTimeout = -1;
    QTimer answerTimer;
    QDBusServiceWatcher *portalWatcher = nullptr; // made on first use
    bool busy = false;
    quint64 serial = 0; // this call's number; an answer for an earlier one is dropped
    QString method;
    uint minimumVersion = 1;
    QString parentWindow;
    QVariantMap options;
    QString portal;           // the unique bus name of the portal that answered
    QString requestPath;      // the request whose Response is subscribed to
    bool requestOpen = false; // the portal has taken the call and not answered yet
};
