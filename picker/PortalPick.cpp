// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalPick.h"

#include "PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace {
constexpr auto PortalService = "org.freedesktop.portal.Desktop";
constexpr auto PortalPath = "/org/freedesktop/portal/desktop";
constexpr auto ScreenshotInterface = "org.freedesktop.portal.Screenshot";
constexpr auto RequestInterface = "org.freedesktop.portal.Request";
constexpr auto PropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr auto BusService = "org.freedesktop.DBus";
constexpr auto BusPath = "/org/freedesktop/DBus";

constexpr uint ResponseSuccess = 0;
constexpr uint ResponseCancelled = 1;

QString text(const char *name)
{
    return QString::fromLatin1(name);
}

// Whether `value`, as the bus delivered it, is a container of D-Bus type `signature`: the bus
// gives every structure, and every array but of bytes and strings, as a QDBusArgument, which may
// be read only as what it is.
bool holds(const QVariant &value, QLatin1String signature)
{
    return value.metaType() == QMetaType::fromType<QDBusArgument>() &&
           qvariant_cast<QDBusArgument>(value).currentSignature() == signature;
}

// The "color" of a PickColor result, (ddd); empty when the result holds none.
std::optional<std::array<int, 3>> resultColour(const QVariantMap &results)
{
    const auto found = results.constFind(QStringLiteral("color"));
    if (found == results.constEnd() || !holds(*found, QLatin1String("(ddd)")))
        return std::nullopt;
    const auto argument = qvariant_cast<QDBusArgument>(*found);
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return PortalColour(red, green, blue);
}
} // namespace

PortalColourPick::PortalColourPick(QObject *parent) : ColourPick(parent) {}

PortalColourPick::PortalColourPick(const QDBusConnection &bus, QObject *parent)
    : ColourPick(parent), ownBus(bus)
{}

QDBusConnection PortalColourPick::connection() const
{
    return ownBus ? *ownBus : QDBusConnection::sessionBus();
}

bool PortalColourPick::Start(QWidget *window)
{
    if (busy)
        return false;
    busy = true;
    const quint64 pick = ++serial;
    requestOpen = false;
    portal.clear();
    parentWindow.clear();
    if (window)
        parentWindow = PortalParentWindow(QGuiApplication::platformName(), window->window()->winId());

    QDBusConnection bus = connection();
    if (!bus.isConnected()) {
        finishLater(Outcome::Failed, PickFailure::NoSessionBus);
        return true;
    }
    // The portal's Screenshot interface and its version: the reply also names the portal's unique
    // bus name, whose signals alone are taken for the request's answer.
    QDBusMessage get = QDBusMessage::createMethodCall(text(PortalService), text(PortalPath),
                                                      text(PropertiesInterface), QStringLiteral("Get"));
    get << text(ScreenshotInterface) << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, replyTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, pick](QDBusPendingCallWatcher *w) { versionRead(w, pick); });
    return true;
}

void PortalColourPick::versionRead(QDBusPendingCallWatcher *watcher, quint64 pick)
{
    watcher->deleteLater();
    if (!busy || pick != serial)
        return;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const PickFailure failure = PortalErrorFailure(reply.errorName());
        if (failure == PickFailure::PortalNoAnswer)
            failWithoutReply(text(PortalService), pick);
        else
            fail(failure);
        return;
    }
    // A variant that holds a u, and nothing else (a value that is no variant casts to an empty one).
    const QList<QVariant> arguments = reply.arguments();
    if (arguments.size() != 1 ||
        qvariant_cast<QDBusVariant>(arguments[0]).variant().metaType() != QMetaType::fromType<uint>()) {
        fail(PickFailure::NoColourInResult);
        return;
    }
    const PickFailure tooOld =
        PortalVersionFailure(qvariant_cast<QDBusVariant>(arguments[0]).variant().toUInt());
    if (tooOld != PickFailure::None) {
        fail(tooOld);
        return;
    }
    portal = reply.service();
    // From here on the pick belongs to this portal: when it leaves the bus, no answer can come.
    watchPortal();

    // The answer comes as a signal on the request's object, which may come before the call's own
    // reply: it is subscribed to first, at the path the portal makes from the token.
    QDBusConnection bus = connection();
    const QString token = PortalHandleToken(pick);
    if (!subscribe(PortalRequestPath(bus.baseService(), token))) {
        fail(PickFailure::PortalFailed);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portal, text(PortalPath), text(ScreenshotInterface),
                                                       QStringLiteral("PickColor"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    call << parentWindow << options;
    // The user may take as long as they like in the portal's picker; only the call's own reply has
    // a time limit.
    requestOpen = true;
    auto *picking = new QDBusPendingCallWatcher(bus.asyncCall(call, replyTimeout), this);
    connect(picking, &QDBusPendingCallWatcher::finished, this,
            [this, pick](QDBusPendingCallWatcher *w) { pickColorAnswered(w, pick); });
}

void PortalColourPick::pickColorAnswered(QDBusPendingCallWatcher *watcher, quint64 pick)
{
    watcher->deleteLater();
    if (!busy || pick != serial)
        return;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const PickFailure failure = PortalErrorFailure(reply.errorName());
        if (failure == PickFailure::PortalNoAnswer) {
            // The portal may have opened the request all the same.
            failWithoutReply(portal, pick);
            return;
        }
        requestOpen = false;
        // A portal that answered for its version and that the bus now knows no more has gone.
        fail(failure == PickFailure::NoPortal ? PickFailure::PortalGone : PickFailure::PortalFailed);
        return;
    }
    const QList<QVariant> arguments = reply.arguments();
    if (reply.signature() != QLatin1String("o")) {
        fail(PickFailure::PortalFailed);
        return;
    }
    // An older portal makes the path in its own way: its answer comes on the path it returns.
    const QString handle = qvariant_cast<QDBusObjectPath>(arguments[0]).path();
    if (handle != requestPath) {
        unsubscribe();
        if (!subscribe(handle)) {
            fail(PickFailure::PortalFailed);
            return;
        }
    }
}

// A call that got no reply: either the portal took it and never answered, or it left the bus
// first. The bus, asked after the error came, knows which.
void PortalColourPick::failWithoutReply(const QString &name, quint64 pick)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(text(BusService), text(BusPath), text(BusService),
                                                      QStringLiteral("NameHasOwner"));
    ask << name;
    auto *watcher = new QDBusPendingCallWatcher(connection().asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pick](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (!busy || pick != serial)
            return;
        const QDBusMessage reply = w->reply();
        const QList<QVariant> arguments = reply.arguments();
        const bool gone = reply.type() == QDBusMessage::ReplyMessage &&
                          reply.signature() == QLatin1String("b") && !arguments.value(0).toBool();
        // A portal that is still there shows no picker for a pick that has ended.
        if (!gone)
            closeRequest();
        fail(gone ? PickFailure::PortalGone : PickFailure::PortalNoAnswer);
    });
}

void PortalColourPick::watchPortal()
{
    if (!portalWatcher) {
        portalWatcher = new QDBusServiceWatcher(this);
        portalWatcher->setConnection(connection());
        portalWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &name) {
            if (busy && name == portal)
                fail(PickFailure::PortalGone);
        });
    }
    portalWatcher->setWatchedServices({portal});
}

void PortalColourPick::portalResponse(const QDBusMessage &message)
{
    if (!busy || message.path() != requestPath || message.service() != portal)
        return;
    requestOpen = false;
    // Response (u a{sv}): an answer of other types holds nothing that can be read as a colour.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].metaType() != QMetaType::fromType<uint>() ||
        !holds(arguments[1], QLatin1String("a{sv}"))) {
        fail(PickFailure::NoColourInResult);
        return;
    }
    const uint response = arguments[0].toUInt();
    if (response == ResponseCancelled) {
        finish(Outcome::Cancelled, 0, 0, 0, PickFailure::None);
        return;
    }
    if (response != ResponseSuccess) {
        fail(PickFailure::PortalFailed);
        return;
    }
    const auto results = qdbus_cast<QVariantMap>(qvariant_cast<QDBusArgument>(arguments[1]));
    const auto colour = resultColour(results);
    if (!colour) {
        fail(PickFailure::NoColourInResult);
        return;
    }
    finish(Outcome::Picked, (*colour)[0], (*colour)[1], (*colour)[2], PickFailure::None);
}

void PortalColourPick::Cancel()
{
    if (!busy)
        return;
    closeRequest();
    finish(Outcome::Cancelled, 0, 0, 0, PickFailure::None);
}

void PortalColourPick::closeRequest()
{
    if (requestOpen && !portal.isEmpty() && !requestPath.isEmpty()) {
        // The portal closes its picker; no answer is expected.
        QDBusMessage close = QDBusMessage::createMethodCall(portal, requestPath, text(RequestInterface),
                                                            QStringLiteral("Close"));
        connection().asyncCall(close);
    }
    requestOpen = false;
}

bool PortalColourPick::subscribe(const QString &path)
{
    requestPath = path;
    return connection().connect(portal, path, text(RequestInterface), QStringLiteral("Response"), this,
                                SLOT(portalResponse(QDBusMessage)));
}

void PortalColourPick::unsubscribe()
{
    if (requestPath.isEmpty())
        return;
    connection().disconnect(portal, requestPath, text(RequestInterface), QStringLiteral("Response"), this,
                            SLOT(portalResponse(QDBusMessage)));
    requestPath.clear();
}

void PortalColourPick::finish(Outcome outcome, int red, int green, int blue, PickFailure failure)
{
    unsubscribe();
    if (portalWatcher)
        portalWatcher->setWatchedServices({});
    requestOpen = false;
    busy = false;
    Q_EMIT Finished(outcome, red, green, blue, failure);
}

// For an end known inside Start: Finished comes after Start has returned, as for every pick.
void PortalColourPick::finishLater(Outcome outcome, PickFailure failure)
{
    const quint64 pick = serial;
    QTimer::singleShot(0, this, [this, outcome, failure, pick] {
        if (busy && pick == serial)
            finish(outcome, 0, 0, 0, failure);
    });
}
