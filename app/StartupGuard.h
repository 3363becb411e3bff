// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// While the program starts, the toolkit and the libraries beneath it can crash or get stuck in ways
// that no exception reaches (under a tight memory limit, say). Until the windows are built and the
// event loop is about to run, a crash says so in one line on standard error, and the process then
// ends by the same signal as it would have without the line, so that a core dump, the system's
// crash reporter or a debugger still sees the crash itself (a fault with its address); a start not
// finished within a time limit ends with one line and exit status 1, unless a debugger is attached.
// After that nothing of the guard is left: a crash is the system's to report alone.
#pragma once

// Arms the guard: the time limit (SIGALRM), and a line before SIGSEGV, SIGBUS, SIGABRT, SIGILL and
// SIGFPE end the process.
void GuardStartup();

// Lifts the time limit and puts back the actions those signals had before GuardStartup. Calling it
// again does nothing.
void EndStartupGuard();
