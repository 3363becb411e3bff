// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The last-resort error display, and the guard that runs an event handler under it.
#pragma once

#include <QString>

#include <exception>
#include <utility>

// Shows an error message box: the message with one full stop added, the application title as
// caption, a stop icon and one OK button. Every other window of the program is blocked while
// it shows; the window that was active before is made active again afterwards.
void ShowErrorMessage(const QString &message);

// Shows the exception that is being handled (call it inside a catch block).
void ShowCurrentException();

// Runs an event handler; an exception that escapes it is shown by the error display, and the
// program goes on with the next event.
template <typename Handler> void Dispatch(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCurrentException();
    }
}
