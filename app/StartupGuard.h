// SPDX-License-Identifier: GPL-3.0-or-later
// While the program starts, the toolkit and the libraries beneath it can give up in ways that no
// exception reaches: under a tight memory limit some abort or crash, and some wait for ever for a
// thread or an answer from the X server that never comes. Until the program runs, such a failure
// ends it with one line on standard error and exit status 1, instead of a core dump or a hang.
#pragma once

class QWidget;

// Arms the guard: a time limit on starting, and one line instead of a crash.
void GuardStartup();

// Lifts the time limit once the event loop runs, and the crash guard once the window has painted
// itself for the first time (which, under a tight memory limit, is the last step that can fail).
void EndStartupGuard(QWidget *window);

// Turns the guard off at once (before the error display waits for the user, say).
void DropStartupGuard();
