// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tavrin: an always-on-top colour picker for people who write HTML by hand.
#include "Platform.h"
#include "StartupGuard.h"

#include <Application.h>
#include <Controls.h>
#include <ErrorDisplay.h>
#include <HelpForm.h>
#include <MainForm.h>
#include <Resources.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {

QtMessageHandler defaultMessageHandler = nullptr;
// What the toolkit said about the windowing system while the application object connected to it,
// and the other errors it reported meanwhile.
QStringList platformMessages;
QStringList otherErrors;

// While the application object connects to the windowing system, the toolkit's messages about it
// are kept back; if it cannot start, the program says why in one line and ends with status 1,
// instead of the toolkit's abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QString reason = StartupFailure(platformMessages, message, CurrentPlatformEnvironment());
        std::fprintf(stderr, "tavrin: %s\n", reason.toLocal8Bit().constData());
        std::_Exit(1);
    }
    const QByteArrayView category(context.category ? context.category : "");
    if (category.startsWith("qt.qpa") || category.startsWith("qt.core.plugin")) {
        platformMessages << message;
        return;
    }
    if (type == QtCriticalMsg) {
        platformMessages << message;
        otherErrors << message;
        return;
    }
    if (defaultMessageHandler)
        defaultMessageHandler(type, context, message);
}

[[noreturn]] void cannotStart(const char *reason)
{
    std::fprintf(stderr, "tavrin: cannot start: %s\n", reason);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (const QByteArray platform = PreferredPlatform(CurrentPlatformEnvironment()); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    GuardStartup();
    defaultMessageHandler = qInstallMessageHandler(startupMessageHandler);
    // Nothing can be shown without the application object, so a failure to build it is said on
    // standard error.
    std::optional<TApplication> constructed;
    try {
        constructed.emplace(argc, argv);
    } catch (const std::bad_alloc &) {
        cannotStart("out of memory");
    } catch (const std::exception &error) {
        cannotStart(error.what());
    }
    TApplication &application = *constructed;
    // The toolkit's session-bus connection (for screen readers) needs a thread of its own, and
    // waits for it forever when none can be started, as under a tight memory limit.
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &error) {
        cannotStart((std::string("cannot start a thread: ") + error.what()).c_str());
    }
    qInstallMessageHandler(defaultMessageHandler);
    // Started after all: the platform's own chatter stays unsaid, other errors are said now.
    for (const QString &error : std::as_const(otherErrors))
        qCritical().noquote() << error;
    platformMessages.clear();
    otherErrors.clear();
    if (const QString note = PlatformNote(QGuiApplication::platformName()); !note.isEmpty())
        std::fprintf(stderr, "tavrin: %s\n", note.toLocal8Bit().constData());

    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVRIN_APP_ID));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    application.QuitOnTerminationSignals();
    // Menus, tooltips and the error display use the windows' font: one font for the whole program.
    QApplication::setFont(ClassicFont());
    QApplication::setWindowIcon(ProgramIcon());
    TApplication::SetTitle(QStringLiteral("Tavrin"));

    try {
        TMainForm1 mainForm;
        MainForm1 = &mainForm;
        application.SetMainForm(&mainForm);
        THelpForm1 helpForm;
        HelpForm1 = &helpForm;
        mainForm.show();
        // Started: from here on, a crash is a crash like any other program's.
        EndStartupGuard();
        application.exec();
    } catch (...) {
        EndStartupGuard();
        ShowCurrentException();
    }
    return 0;
}
