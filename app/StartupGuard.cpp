// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupGuard.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <csignal>

#include <unistd.h>

namespace {

// Starting takes a fraction of a second; this is only for a toolkit stuck for good.
constexpr unsigned StartupTimeoutSeconds = 30;

[[maybe_unused]] constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};

// Both write a fixed text and end the process: nothing else is safe inside a signal handler.
[[maybe_unused]] void onStartupCrash(int)
{
    static const char message[] =
        "tavrin: cannot start: the windowing toolkit failed while starting up (too little memory?)\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

void onStartupTimeout(int)
{
    static const char message[] =
        "tavrin: cannot start: the windowing toolkit did not finish starting in time (too little memory?)\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

void setTimeLimit(bool on)
{
    std::signal(SIGALRM, on ? onStartupTimeout : SIG_DFL);
    ::alarm(on ? StartupTimeoutSeconds : 0);
}

// A sanitizer build keeps its own reports of a crash.
void setCrashGuard(bool on)
{
#if !defined(__SANITIZE_ADDRESS__)
    struct sigaction action = {};
    action.sa_handler = on ? onStartupCrash : SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : CrashSignals)
        ::sigaction(signal, &action, nullptr);
#else
    static_cast<void>(on);
#endif
}

// Lifts the crash guard once the window it watches has handled its first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                setCrashGuard(false);
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void GuardStartup()
{
    setTimeLimit(true);
    setCrashGuard(true);
}

void EndStartupGuard(QWidget *window)
{
    QTimer::singleShot(0, window, [] { setTimeLimit(false); });
    new FirstPaint(window);
}

void DropStartupGuard()
{
    setTimeLimit(false);
    setCrashGuard(false);
}
