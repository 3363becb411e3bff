// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Accessibility.h"
#include "ErrorDisplay.h"
#include "Form.h"

#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("tavrin"));
    InstallAccessibleInterfaces();
}

namespace {
QString &applicationTitle()
{
    static QString title;
    return title;
}
} // namespace

QString TApplication::Title()
{
    return applicationTitle();
}

void TApplication::SetTitle(const QString &title)
{
    applicationTitle() = title;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(receiver);
            if (auto *form = qobject_cast<TForm *>(widget->window());
                form && form->PreviewKeyPress(widget, static_cast<QKeyEvent *>(event)))
                return true;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return true;
    }
}

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int signal)
{
    // The signal's number: all three are below 128.
    const auto byte = static_cast<char>(signal);
    // Only async-signal-safe work here: the event loop picks the byte up.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void TApplication::QuitOnTerminationSignals()
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        endingSignal = byte > 0 ? byte : SIGTERM;
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A second signal before the first is answered (the program stuck before its event loop runs,
    // say) ends the program at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal that the caller ignores stays ignored, as nohup and a shell's background jobs
        // expect: the program started under them lives through a hangup or a Ctrl+C meant for
        // others.
        struct sigaction callers = {};
        if (::sigaction(signal, nullptr, &callers) == 0 && !(callers.sa_flags & SA_SIGINFO) &&
            callers.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}
