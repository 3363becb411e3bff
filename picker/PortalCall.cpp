// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalCall.h"

#include "PortalRequest.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
constexpr auto PortalService = "org.freedesktop.portal.Desktop";
constexpr auto PortalPath = "/org/freedesktop/portal/desktop";
constexpr auto ScreenshotInterface = "org.freedesktop.portal.Screenshot";
constexpr auto RequestInterface = "org.freedesktop.portal.Request";
constexpr auto PropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr auto BusService = "org.freedesktop.DBus";
constexpr auto BusPath = "/org/freedesktop/DBus";

// Every call of the process has a number of its own, so that no two requests share a token.
quint64 callsMade = 0;

QString text(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

PortalCall::PortalCall(QObject *parent) : QObject(parent)
{
    answerTimer.setSingleShot(true);
    connect(&answerTimer, &QTimer::timeout, this, [this] {
        if (!busy)
            return;
        closeRequest();
        end(PortalCallEnd::TimedOut);
    });
}

PortalCall::PortalCall(const QDBusConnection &bus, QObject *parent) : PortalCall(parent)
{
    ownBus = bus;
}

QDBusConnection PortalCall::connection() const
{
    return ownBus ? *ownBus : QDBusConnection::sessionBus();
}

bool PortalCall::Start(const QString &member, uint version, const QString &parent, const QVariantMap &given)
{
    if (busy)
        return false;
    busy = true;
    const quint64 call = serial = ++callsMade;
    method = member;
    minimumVersion = version;
    parentWindow = parent;
    options = given;
    requestOpen = false;
    portal.clear();

    QDBusConnection bus = connection();
    if (!bus.isConnected()) {
        // Ended comes after Start has returned, as for every call.
        QTimer::singleShot(0, this, [this, call] {
            if (busy && call == serial)
                end(PortalCallEnd::NoBus);
        });
        return true;
    }
    // The portal's Screenshot interface and its version: the reply also names the portal's unique
    // bus name, whose signals alone are taken for the request's answer.
    QDBusMessage get = QDBusMessage::createMethodCall(text(PortalService), text(PortalPath),
                                                      text(PropertiesInterface), QStringLiteral("Get"));
    get << text(ScreenshotInterface) << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, replyTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, call](QDBusPendingCallWatcher *w) { versionRead(w, call); });
    return true;
}

void PortalCall::versionRead(QDBusPendingCallWatcher *watcher, quint64 call)
{
    watcher->deleteLater();
    if (!busy || call != serial)
        return;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        switch (PortalErrorFailure(reply.errorName())) {
        case PickFailure::PortalNoAnswer:
            endWithoutReply(text(PortalService), call);
            return;
        case PickFailure::NoPortal:
            end(PortalCallEnd::NoPortal);
            return;
        default:
            end(PortalCallEnd::NoInterface);
            return;
        }
    }
    // A variant that holds a u, and nothing else (a value that is no variant casts to an empty one).
    const QList<QVariant> arguments = reply.arguments();
    if (arguments.size() != 1 ||
        qvariant_cast<QDBusVariant>(arguments[0]).variant().metaType() != QMetaType::fromType<uint>()) {
        end(PortalCallEnd::BadVersion);
        return;
    }
    if (qvariant_cast<QDBusVariant>(arguments[0]).variant().toUInt() < minimumVersion) {
        end(PortalCallEnd::TooOld);
        return;
    }
    portal = reply.service();
    // From here on the call belongs to this portal: when it leaves the bus, no answer can come.
    watchPortal();

    // The answer comes as a signal on the request's object, which may come before the call's own
    // reply: it is subscribed to first, at the path the portal makes from the token.
    QDBusConnection bus = connection();
    const QString token = PortalHandleToken(call);
    if (!subscribe(PortalRequestPath(bus.baseService(), token))) {
        end(PortalCallEnd::CallFailed);
        return;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(portal, text(PortalPath), text(ScreenshotInterface), method);
    QVariantMap withToken = options;
    withToken.insert(QStringLiteral("handle_token"), token);
    message << parentWindow << withToken;
    // The user may take as long as the caller allows in the portal's dialog; the call's own reply
    // has the bus's time limit.
    requestOpen = true;
    if (answerTimeout >= 0)
        answerTimer.start(answerTimeout);
    auto *calling = new QDBusPendingCallWatcher(bus.asyncCall(message, replyTimeout), this);
    connect(calling, &QDBusPendingCallWatcher::finished, this,
            [this, call](QDBusPendingCallWatcher *w) { callAnswered(w, call); });
}

void PortalCall::callAnswered(QDBusPendingCallWatcher *watcher, quint64 call)
{
    watcher->deleteLater();
    if (!busy || call != serial)
        return;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const PickFailure failure = PortalErrorFailure(reply.errorName());
        if (failure == PickFailure::PortalNoAnswer) {
            // The portal may have opened the request all the same.
            endWithoutReply(portal, call);
            return;
        }
        requestOpen = false;
        // A portal that answered for its version and that the bus now knows no more has gone.
        end(failure == PickFailure::NoPortal ? PortalCallEnd::Gone : PortalCallEnd::CallFailed);
        return;
    }
    const QList<QVariant> arguments = reply.arguments();
    if (reply.signature() != QLatin1String("o")) {
        end(PortalCallEnd::CallFailed);
        return;
    }
    // An older portal makes the path in its own way: its answer comes on the path it returns.
    const QString handle = qvariant_cast<QDBusObjectPath>(arguments[0]).path();
    if (handle != requestPath) {
        unsubscribe();
        if (!subscribe(handle)) {
            end(PortalCallEnd::CallFailed);
            return;
        }
    }
}

// A call that got no reply: either the portal took it and never answered, or it left the bus
// first. The bus, asked after the error came, knows which.
void PortalCall::endWithoutReply(const QString &name, quint64 call)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(text(BusService), text(BusPath), text(BusService),
                                                      QStringLiteral("NameHasOwner"));
    ask << name;
    auto *watcher = new QDBusPendingCallWatcher(connection().asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, call](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (!busy || call != serial)
            return;
        const QDBusMessage reply = w->reply();
        const QList<QVariant> arguments = reply.arguments();
        const bool gone = reply.type() == QDBusMessage::ReplyMessage &&
                          reply.signature() == QLatin1String("b") && !arguments.value(0).toBool();
        // A portal that is still there shows no dialog for a call that has ended.
        if (!gone)
            closeRequest();
        end(gone ? PortalCallEnd::Gone : PortalCallEnd::NoAnswer);
    });
}

void PortalCall::watchPortal()
{
    if (!portalWatcher) {
        portalWatcher = new QDBusServiceWatcher(this);
        portalWatcher->setConnection(connection());
        portalWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &name) {
            if (busy && name == portal)
                end(PortalCallEnd::Gone);
        });
    }
    portalWatcher->setWatchedServices({portal});
}

void PortalCall::portalResponse(const QDBusMessage &message)
{
    if (!busy || message.path() != requestPath || message.service() != portal)
        return;
    requestOpen = false;
    // Response (u a{sv}), and nothing else.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].metaType() != QMetaType::fromType<uint>() ||
        arguments[1].metaType() != QMetaType::fromType<QDBusArgument>() ||
        qvariant_cast<QDBusArgument>(arguments[1]).currentSignature() != QLatin1String("a{sv}")) {
        end(PortalCallEnd::BadAnswer);
        return;
    }
    const uint response = arguments[0].toUInt();
    const auto results = qdbus_cast<QVariantMap>(qvariant_cast<QDBusArgument>(arguments[1]));
    stop();
    Q_EMIT Answered(response, results);
}

void PortalCall::Cancel()
{
    if (!busy)
        return;
    closeRequest();
    stop();
}

void PortalCall::closeRequest()
{
    if (requestOpen && !portal.isEmpty() && !requestPath.isEmpty()) {
        // The portal closes its dialog; no answer is expected.
        QDBusMessage close = QDBusMessage::createMethodCall(portal, requestPath, text(RequestInterface),
                                                            QStringLiteral("Close"));
        connection().asyncCall(close);
    }
    requestOpen = false;
}

bool PortalCall::subscribe(const QString &path)
{
    requestPath = path;
    return connection().connect(portal, path, text(RequestInterface), QStringLiteral("Response"), this,
                                SLOT(portalResponse(QDBusMessage)));
}

void PortalCall::unsubscribe()
{
    if (requestPath.isEmpty())
        return;
    connection().disconnect(portal, requestPath, text(RequestInterface), QStringLiteral("Response"), this,
                            SLOT(portalResponse(QDBusMessage)));
    requestPath.clear();
}

void PortalCall::stop()
{
    unsubscribe();
    answerTimer.stop();
    if (portalWatcher)
        portalWatcher->setWatchedServices({});
    requestOpen = false;
    busy = false;
}

void PortalCall::end(PortalCallEnd how)
{
    stop();
    Q_EMIT Ended(how);
}
