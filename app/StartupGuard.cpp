// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupGuard.h"

#include <csignal>
#include <cstddef>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Starting takes a fraction of a second, over a slow remote X connection a few seconds.
constexpr unsigned StartupTimeLimitSeconds = 30;

struct sigaction previousTimeLimitAction;

// Sets the action of a signal, keeping the one it had.
void setAction(int signal, struct sigaction action, struct sigaction *previous)
{
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, previous);
}

// Whether a debugger or another tracer is attached (TracerPid in /proc/self/status), found out
// with calls that are safe inside a signal handler.
bool traced()
{
    const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char status[4096];
    const ssize_t size = ::read(file, status, sizeof status - 1);
    ::close(file);
    if (size <= 0)
        return false;
    status[size] = '\0';
    const char *field = std::strstr(status, "\nTracerPid:");
    if (field == nullptr)
        return false;
    field += std::strlen("\nTracerPid:");
    while (*field == ' ' || *field == '\t')
        ++field;
    return *field >= '1' && *field <= '9';
}

// A start still unfinished after the time limit is stuck for good: under a tight memory limit the
// toolkit can lose its X connection's reader thread and then wait for ever for a reply. Said in
// one line and ended, unless a debugger holds the program, which may take all the time it likes.
void onStartupTimeLimit(int)
{
    if (traced()) {
        ::alarm(StartupTimeLimitSeconds);
        return;
    }
    static_assert(StartupTimeLimitSeconds == 30, "the line names the time limit");
    static const char message[] = "tavrin: cannot start: not started within 30 seconds\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

// A sanitizer build reports a crash itself, with its own exit code: the crash guard stays out of
// its way.
#if !defined(__SANITIZE_ADDRESS__)

struct CrashSignal
{
    int number;
    const char *name;
};

constexpr CrashSignal CrashSignals[] = {
    {SIGSEGV, "Segmentation fault"},
    {SIGBUS, "Bus error"},
    {SIGABRT, "Aborted"},
    {SIGILL, "Illegal instruction"},
    {SIGFPE, "Floating point exception"},
};

struct sigaction previousCrashActions[std::size(CrashSignals)];

// Appends a text to the line being built, as far as it fits.
std::size_t append(char (&line)[128], std::size_t length, const char *text)
{
    while (*text != '\0' && length < sizeof line - 1)
        line[length++] = *text++;
    return length;
}

// Only what is safe inside a signal handler: the line is built on the stack and written in one
// call. SA_RESETHAND has already put the default action back. A fault that the processor raised
// (si_code above 0: a bad address, an illegal instruction) happens again as soon as the handler
// returns, now with the default action, so the process ends by it with the fault's own details
// (its address, its kind) in the core dump and for the crash reporter. A signal that a process
// sent (kill, abort, raise) is raised again instead, held back until the handler returns.
void onStartupCrash(int signal, siginfo_t *info, void *)
{
    const char *name = "unknown signal";
    for (const CrashSignal &crash : CrashSignals)
        if (crash.number == signal)
            name = crash.name;
    // The crash signals are all below 100.
    char number[3] = {};
    std::size_t digits = 0;
    if (signal >= 10)
        number[digits++] = static_cast<char>('0' + signal / 10);
    number[digits] = static_cast<char>('0' + signal % 10);
    char line[128];
    std::size_t length = append(line, 0, "tavrin: crashed while starting (signal ");
    length = append(line, length, number);
    length = append(line, length, ": ");
    length = append(line, length, name);
    length = append(line, length, ")");
    line[length++] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, length);
    if (info == nullptr || info->si_code <= 0)
        ::raise(signal);
}

void guardCrashes()
{
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        struct sigaction action = {};
        action.sa_sigaction = onStartupCrash;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND;
        setAction(CrashSignals[i].number, action, &previousCrashActions[i]);
    }
}

void unguardCrashes()
{
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i)
        ::sigaction(CrashSignals[i].number, &previousCrashActions[i], nullptr);
}

#else

void guardCrashes() {}
void unguardCrashes() {}

#endif

} // namespace

void GuardStartup()
{
    struct sigaction timeLimit = {};
    timeLimit.sa_handler = onStartupTimeLimit;
    timeLimit.sa_flags = SA_RESTART;
    setAction(SIGALRM, timeLimit, &previousTimeLimitAction);
    ::alarm(StartupTimeLimitSeconds);
    guardCrashes();
}

// Putting the kept actions back twice leaves them as they are.
void EndStartupGuard()
{
    ::alarm(0);
    ::sigaction(SIGALRM, &previousTimeLimitAction, nullptr);
    unguardCrashes();
}
