// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick through the desktop portal's Screenshot.PickColor, for a Wayland session, where the
// program cannot read other programs' windows itself. Every call on the bus is asynchronous, so
// the window stays responsive while the portal's picker is open; nothing touches the bus before a
// pick starts.
#pragma once

#include "ColourPick.h"

#include "PortalCall.h"

#include <QDBusConnection>
#include <QVariantMap>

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
    void SetReplyTimeout(int milliseconds);

private:
    void answered(uint response, const QVariantMap &results);
    void ended(PortalCallEnd end);
    void finish(Outcome outcome, int red, int green, int blue, PickFailure failure);

    PortalCall *call;
    bool busy = false;
};
