// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortalPick.h"

#include "PortalRequest.h"

#include <QDBusArgument>
#include <QGuiApplication>
#include <QWidget>

namespace {
constexpr uint ResponseSuccess = 0;
constexpr uint ResponseCancelled = 1;

// The "color" of a PickColor result, (ddd); empty when the result holds none.
std::optional<std::array<int, 3>> resultColour(const QVariantMap &results)
{
    const auto found = results.constFind(QStringLiteral("color"));
    // The bus gives every structure as a QDBusArgument, which may be read only as what it is.
    if (found == results.constEnd() || found->metaType() != QMetaType::fromType<QDBusArgument>() ||
        qvariant_cast<QDBusArgument>(*found).currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    const auto argument = qvariant_cast<QDBusArgument>(*found);
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return PortalColour(red, green, blue);
}

// Why the pick failed, for a call that ended without an answer of the portal's.
PickFailure pickFailure(PortalCallEnd end)
{
    switch (end) {
    case PortalCallEnd::NoBus:
        return PickFailure::NoSessionBus;
    case PortalCallEnd::NoPortal:
        return PickFailure::NoPortal;
    case PortalCallEnd::NoInterface:
        return PickFailure::NoScreenshotPortal;
    case PortalCallEnd::TooOld:
        return PickFailure::PortalTooOld;
    case PortalCallEnd::CallFailed:
        return PickFailure::PortalFailed;
    case PortalCallEnd::Gone:
        return PickFailure::PortalGone;
    case PortalCallEnd::NoAnswer:
    case PortalCallEnd::TimedOut:
        return PickFailure::PortalNoAnswer;
    case PortalCallEnd::BadVersion:
    case PortalCallEnd::BadAnswer:
        break;
    }
    // An answer of other types holds nothing that can be read as a colour.
    return PickFailure::NoColourInResult;
}
} // namespace

PortalColourPick::PortalColourPick(QObject *parent) : ColourPick(parent), call(new PortalCall(this))
{
    connect(call, &PortalCall::Answered, this, &PortalColourPick::answered);
    connect(call, &PortalCall::Ended, this, &PortalColourPick::ended);
}

PortalColourPick::PortalColourPick(const QDBusConnection &bus, QObject *parent)
    : ColourPick(parent), call(new PortalCall(bus, this))
{
    connect(call, &PortalCall::Answered, this, &PortalColourPick::answered);
    connect(call, &PortalCall::Ended, this, &PortalColourPick::ended);
}

void PortalColourPick::SetReplyTimeout(int milliseconds)
{
    call->SetReplyTimeout(milliseconds);
}

bool PortalColourPick::Start(QWidget *window)
{
    if (busy)
        return false;
    QString parentWindow;
    if (window)
        parentWindow = PortalParentWindow(QGuiApplication::platformName(), window->window()->winId());
    // The user may take as long as they like in the portal's picker.
    if (!call->Start(QStringLiteral("PickColor"), PortalFirstVersionWithPickColor, parentWindow, {}))
        return false;
    busy = true;
    return true;
}

void PortalColourPick::answered(uint response, const QVariantMap &results)
{
    if (response == ResponseCancelled) {
        finish(Outcome::Cancelled, 0, 0, 0, PickFailure::None);
        return;
    }
    if (response != ResponseSuccess) {
        finish(Outcome::Failed, 0, 0, 0, PickFailure::PortalFailed);
        return;
    }
    const auto colour = resultColour(results);
    if (!colour) {
        finish(Outcome::Failed, 0, 0, 0, PickFailure::NoColourInResult);
        return;
    }
    finish(Outcome::Picked, (*colour)[0], (*colour)[1], (*colour)[2], PickFailure::None);
}

void PortalColourPick::ended(PortalCallEnd end)
{
    finish(Outcome::Failed, 0, 0, 0, pickFailure(end));
}

void PortalColourPick::Cancel()
{
    if (!busy)
        return;
    call->Cancel();
    finish(Outcome::Cancelled, 0, 0, 0, PickFailure::None);
}

void PortalColourPick::finish(Outcome outcome, int red, int green, int blue, PickFailure failure)
{
    busy = false;
    Q_EMIT Finished(outcome, red, green, blue, failure);
}
