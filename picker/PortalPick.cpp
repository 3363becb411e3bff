// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalPick.h"

#include "PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace {
// Runs a colour pick as a chain of asynchronous D-Bus steps: Start asks for the interface's
// version, versionRead subscribes to the request and calls PickColor, pickColorAnswered checks the
// request's path, and portalResponse turns the signal into a colour. Each step either ends the
// pick through finish or leaves it waiting for the next. The steps share busy and serial, by which
// a late reply is recognised, and portal and requestPath, which select the signal that counts.
// portal must be set before subscribe, which matches signals by that sender.
constexpr auto PortalService = "org.freedesktop.portal.Desktop";
constexpr auto PortalPath = "/org/freedesktop/portal/desktop";
constexpr auto ScreenshotInterface = "org.freedesktop.portal.Screenshot";
constexpr auto RequestInterface = "org.freedesktop.portal.Request";
constexpr auto PropertiesInterface = "org.freedesktop.DBus.Properties";

constexpr uint ResponseSuccess = 0;
constexpr uint ResponseCancelled = 1;

QString text(const char *name)
{
    return QString::fromLatin1(name);
}

// The "color" of a PickColor result, (ddd); empty when the result holds none.
std::optional<std::array<int, 3>> resultColour(const QVariantMap &results)
{
    const auto found = results.constFind(QStringLiteral("color"));
    // A structure inside the map arrives still undecoded, as a QDBusArgument; a value of a plain
    // type is no colour.
    if (found == results.constEnd() || !found->canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = found->value<QDBusArgument>();
    // Checked before reading, so that the three extractions below meet the doubles they expect.
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    // This can be empty too, when a component is not a number; portalResponse reports both cases
    // as NoColourInResult.
    return PortalColour(red, green, blue);
}
} // namespace

// False means only that a pick is already running, and this call then brings no Finished. A
// missing session bus still returns true and is reported through Finished.
bool PortalColourPick::Start(QWidget *window)
{
    if (busy)
        return false;
    busy = true;
    // Each reply handler captures this number. If pick 3 is cancelled and pick 4 started, the late
    // reply for 3 finds busy true again, but 3 differs from serial and it is dropped.
    const quint64 pick = ++serial;
    requestOpen = false;
    portal.clear();
    parentWindow.clear();
    if (window)
        parentWindow = PortalParentWindow(QGuiApplication::platformName(), window->window()->winId());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        finishLater(Outcome::Failed, PickFailure::NoSessionBus);
        return true;
    }
    // The portal's Screenshot interface and its version: the reply also names the portal's unique
    // bus name, whose signals alone are taken for the request's answer.
    QDBusMessage get = QDBusMessage::createMethodCall(text(PortalService), text(PortalPath),
                                                      text(PropertiesInterface), QStringLiteral("Get"));
    get << text(ScreenshotInterface) << QStringLiteral("version");
    // The watcher is a child of the pick, so a pick destroyed while waiting takes it along and the
    // handler does not run.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, pick](QDBusPendingCallWatcher *w) { versionRead(w, pick); });
    return true;
}

void PortalColourPick::versionRead(QDBusPendingCallWatcher *watcher, quint64 pick)
{
    // Comes before the early return so that a dropped reply frees its watcher too; the deletion
    // waits for the event loop, so the watcher can still be read below.
    watcher->deleteLater();
    if (!busy || pick != serial)
        return;
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        finish(Outcome::Failed, 0, 0, 0, PortalErrorFailure(reply.error().name()));
        return;
    }
    bool isNumber = false;
    // Get wraps the property in a variant, hence the two steps to the number. A value that is no
    // number is treated as too old.
    const uint version = reply.value().variant().toUInt(&isNumber);
    const PickFailure tooOld = isNumber ? PortalVersionFailure(version) : PickFailure::PortalTooOld;
    if (tooOld != PickFailure::None) {
        finish(Outcome::Failed, 0, 0, 0, tooOld);
        return;
    }
    // From here on the unique name is addressed, so PickColor and Close go to the same process
    // whose signals are subscribed to.
    portal = reply.reply().service();

    // The answer comes as a signal on the request's object, which may come before the call's own
    // reply: it is subscribed to first, at the path the portal makes from the token.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = PortalHandleToken(pick);
    if (!subscribe(PortalRequestPath(bus.baseService(), token))) {
        finish(Outcome::Failed, 0, 0, 0, PickFailure::PortalFailed);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portal, text(PortalPath), text(ScreenshotInterface),
                                                       QStringLiteral("PickColor"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    call << parentWindow << options;
    // The user may take as long as they like in the portal's picker; only the call's own reply has
    // the bus's usual time limit.
    requestOpen = true;
    auto *picking = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(picking, &QDBusPendingCallWatcher::finished, this,
            [this, pick](QDBusPendingCallWatcher *w) { pickColorAnswered(w, pick); });
}

// This reply carries the request's path, not the colour, so success leaves the pick busy until
// portalResponse or Cancel. If the Response came first, finish has already cleared busy and the
// reply is dropped.
void PortalColourPick::pickColorAnswered(QDBusPendingCallWatcher *watcher, quint64 pick)
{
    watcher->deleteLater();
    if (!busy || pick != serial)
        return;
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        requestOpen = false;
        const QString name = reply.error().name();
        // The version was read before this call, so an error that PortalErrorFailure would blame
        // on a lacking interface becomes PortalFailed; only NoPortal is kept.
        finish(Outcome::Failed, 0, 0, 0,
               PortalErrorFailure(name) == PickFailure::NoPortal ? PickFailure::NoPortal
                                                                 : PickFailure::PortalFailed);
        return;
    }
    // An older portal makes the path in its own way: its answer comes on the path it returns.
    const QString handle = reply.value().path();
    if (handle != requestPath) {
        // Must come before subscribe, which overwrites the old path that is needed to disconnect.
        unsubscribe();
        if (!subscribe(handle)) {
            finish(Outcome::Failed, 0, 0, 0, PickFailure::PortalFailed);
            return;
        }
    }
}

void PortalColourPick::portalResponse(const QDBusMessage &message)
{
    if (!busy || message.path() != requestPath || message.service() != portal)
        return;
    requestOpen = false;
    const QList<QVariant> arguments = message.arguments();
    bool isNumber = false;
    // For an empty list value(0) is an invalid variant, which fails isNumber; the size check then
    // guards the at(1) below.
    const uint response = arguments.value(0).toUInt(&isNumber);
    if (!isNumber || arguments.size() < 2) {
        finish(Outcome::Failed, 0, 0, 0, PickFailure::PortalFailed);
        return;
    }
    if (response == ResponseCancelled) {
        finish(Outcome::Cancelled, 0, 0, 0, PickFailure::None);
        return;
    }
    // Any code other than 0 and 1 is a failure, so 2 ends as PortalFailed.
    if (response != ResponseSuccess) {
        finish(Outcome::Failed, 0, 0, 0, PickFailure::PortalFailed);
        return;
    }
    const auto results = qdbus_cast<QVariantMap>(arguments.at(1));
    const auto colour = resultColour(results);
    if (!colour) {
        finish(Outcome::Failed, 0, 0, 0, PickFailure::NoColourInResult);
        return;
    }
    finish(Outcome::Picked, (*colour)[0], (*colour)[1], (*colour)[2], PickFailure::None);
}

void PortalColourPick::Cancel()
{
    if (!busy)
        return;
    // Before PickColor is sent there is nothing to close, and versionRead drops its reply. Until
    // PickColor is answered, requestPath is the path made from the token.
    if (requestOpen && !portal.isEmpty() && !requestPath.isEmpty()) {
        // The portal closes its picker; no answer is expected.
        QDBusMessage close = QDBusMessage::createMethodCall(portal, requestPath, text(RequestInterface),
                                                            QStringLiteral("Close"));
        QDBusConnection::sessionBus().asyncCall(close);
    }
    requestOpen = false;
    // Comes after Close is sent, because finish clears requestPath. Finished is emitted before
    // Cancel returns.
    finish(Outcome::Cancelled, 0, 0, 0, PickFailure::None);
}

bool PortalColourPick::subscribe(const QString &path)
{
    // Set even if the connection fails; both callers then call finish, whose unsubscribe clears
    // it.
    requestPath = path;
    return QDBusConnection::sessionBus().connect(portal, path, text(RequestInterface),
                                                 QStringLiteral("Response"), this,
                                                 SLOT(portalResponse(QDBusMessage)));
}

void PortalColourPick::unsubscribe()
{
    if (requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(portal, requestPath, text(RequestInterface),
                                             QStringLiteral("Response"), this,
                                             SLOT(portalResponse(QDBusMessage)));
    requestPath.clear();
}

// The state is reset before Finished is emitted, so a directly connected receiver may call Start
// again from its slot. Callers must therefore not touch the pick's state after finish.
void PortalColourPick::finish(Outcome outcome, int red, int green, int blue, PickFailure failure)
{
    unsubscribe();
    requestOpen = false;
    busy = false;
    Q_EMIT Finished(outcome, red, green, blue, failure);
}

// For an end known inside Start: Finished comes after Start has returned, as for every pick.
void PortalColourPick::finishLater(Outcome outcome, PickFailure failure)
{
    const quint64 pick = serial;
    QTimer::singleShot(0, this, [this, outcome, failure, pick] {
        // The pick may be cancelled, and another started, before the timer fires; the old failure
        // must not end the new one.
        if (busy && pick == serial)
            finish(outcome, 0, 0, 0, failure);
    });
}
