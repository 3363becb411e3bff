// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tavrin: an always-on-top colour picker for people who write HTML by hand.
#include "CommandLine.h"
#include "Platform.h"
#include "StartupGuard.h"

#include <Application.h>
#include <Controls.h>
#include <ErrorDisplay.h>
#include <HelpForm.h>
#include <Language.h>
#include <MainForm.h>
#include <Resources.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Writes a text on a stream and flushes it; false when it could not be written.
bool writeAll(const QString &text, std::FILE *stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before anything connects to a display: --help and --version answer
    // without one, in the language the program would start in, and a bad argument opens no window.
    const CommandLine commandLine =
        ParseCommandLine(ArgumentsOf(argc, argv),
                         IsFinnishLanguageId(SystemDefaultLanguageId()) ? LanguageFinnish : LanguageEnglish,
                         QStringLiteral(TAVRIN_VERSION));
    switch (commandLine.action) {
    case CommandLine::Run:
        break;
    case CommandLine::ShowHelp:
    case CommandLine::ShowVersion:
        return writeAll(commandLine.output, stdout) ? 0 : 1;
    case CommandLine::Fail:
        writeAll(commandLine.output, stderr);
        return 1;
    }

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

    QString finalCode;
    bool pickEndedWithout = false;
    try {
        TMainForm1 mainForm;
        MainForm1 = &mainForm;
        if (commandLine.colour.valid)
            mainForm.SetColour(commandLine.colour.red, commandLine.colour.green, commandLine.colour.blue);
        application.SetMainForm(&mainForm);
        THelpForm1 helpForm;
        HelpForm1 = &helpForm;
        mainForm.show();
        if (commandLine.pick) {
            // With --print the pick is all a script asks for: its end ends the program.
            mainForm.PickForScript = commandLine.print;
            mainForm.PickWhenShown();
        }
        // Started: from here on, a crash is a crash like any other program's.
        EndStartupGuard();
        application.exec();
        if (commandLine.pick && commandLine.print) {
            // A cancelled or failed pick prints nothing and ends with status 1.
            if (mainForm.ScriptPickOutcome != ColourPick::Outcome::Picked || application.EndedBySignal()) {
                if (!mainForm.ScriptPickMessage.isEmpty())
                    writeAll(QStringLiteral("tavrin: ") + mainForm.ScriptPickMessage + u'\n', stderr);
                pickEndedWithout = true;
            }
        }
        // Closed by the user (Close, Esc, the window manager), not ended by a signal.
        if (commandLine.print && !application.EndedBySignal() && !pickEndedWithout)
            finalCode = FormatHTMLCode(mainForm.GetColour()) + u'\n';
    } catch (...) {
        EndStartupGuard();
        ShowCurrentException();
    }
    if (!finalCode.isEmpty() && !writeAll(finalCode, stdout)) {
        std::fprintf(stderr, "tavrin: cannot write the colour's code: %s\n", std::strerror(errno));
        return 1;
    }
    return pickEndedWithout ? 1 : 0;
}
