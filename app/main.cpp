// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tavrin: an always-on-top colour picker for people who write HTML by hand.
#include "CommandLine.h"
#include "Platform.h"
#include "StartupGuard.h"
#include "XConnectionGuard.h"

#include <Application.h>
#include <Controls.h>
#include <ErrorDisplay.h>
#include <HelpForm.h>
#include <Language.h>
#include <MainForm.h>
#include <PictureMemory.h>
#include <Resources.h>

#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <csignal>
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
// The X display named on the command line, for the line that says it cannot be opened.
QByteArray displayOption;

// While the application object connects to the windowing system, the toolkit's messages about it
// are kept back; if it cannot start, the program says why in one line and ends with status 1,
// instead of the toolkit's abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        PlatformEnvironment environment = CurrentPlatformEnvironment();
        environment.displayOption = displayOption;
        const QString reason = StartupFailure(platformMessages, message, environment);
        std::fprintf(stderr, "tavrin: %s\n", reason.toLocal8Bit().constData());
        std::_Exit(1);
    }
    // The toolkit found its X connection broken while it connected, and ends the program next,
    // its Xlib handler adding lines of its own: the start failed.
    if (const QString lost = ConnectionLost(message, false); !lost.isEmpty()) {
        std::fprintf(stderr, "tavrin: %s\n", lost.toLocal8Bit().constData());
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

// Whether the main window has been on the screen: until then, the start is not over for its user.
bool mainWindowShown = false;

// Once started, the toolkit's messages are its own, with one exception: when the X server goes away
// it says so and ends the program, and that line is the program's last word to its user.
void runningMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (const QString lost = ConnectionLost(message, mainWindowShown); !lost.isEmpty()) {
        std::fprintf(stderr, "tavrin: %s\n", lost.toLocal8Bit().constData());
        return;
    }
    if (defaultMessageHandler)
        defaultMessageHandler(type, context, message);
}

// Notes the main window's first exposure.
class ShownWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            mainWindowShown = true;
            watched->removeEventFilter(this);
        }
        return false;
    }
};

[[noreturn]] void cannotStart(const char *reason)
{
    std::fprintf(stderr, "tavrin: cannot start: %s\n", reason);
    std::_Exit(1);
}

// Writes a text on a stream and flushes it; false when it could not be written (errno says why).
bool writeAll(const QString &text, std::FILE *stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

// The answer to --help or --version on standard output. A stream that cannot take it (closed, a
// full device) is named in one line on standard error with status 1, as the GNU tools do. A reader
// that has gone ends the program by SIGPIPE, as it ends every filter.
int answer(const QString &text)
{
    if (writeAll(text, stdout))
        return 0;
    const int error = errno;
    std::fprintf(stderr, "tavrin: write error: %s\n", std::strerror(error));
    return 1;
}

// What SIGPIPE was left at by whoever started the program: the code is written under that, whatever
// the toolkit or a library it loads has made of it meanwhile.
struct sigaction callersBrokenPipeAction;

// How the program ends, all in one place. Without --print the status is 0 however the window was
// closed, as it always was. Under --print the status tells a script whether it got a code:
// - the code is written once the application object is gone, so that nothing that happens to the
//   write (a reader that has gone, say) can cost the clipboard manager its copy; then 0;
// - a code that cannot be written (standard output closed or full) is said in one line, status 1;
//   a reader that has gone ends the program by SIGPIPE, as it ends every filter (the caller's own
//   choice stands: where it ignores SIGPIPE, the broken pipe is said like any other write error);
// - ended by a termination signal, nothing is printed and the program ends by that same signal,
//   as a shell expects of a program that tidies up before it ends;
// - no code to print (the start failed, and the error display said why): status 1.
int finish(bool print, const QString &code, int signal)
{
    if (!print)
        return 0;
    if (signal != 0) {
        std::signal(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        std::raise(signal);
        return 128 + signal;
    }
    if (code.isEmpty())
        return 1;
    ::sigaction(SIGPIPE, &callersBrokenPipeAction, nullptr);
    if (!writeAll(code, stdout)) {
        const int error = errno;
        std::fprintf(stderr, "tavrin: cannot write the colour's code: %s\n", std::strerror(error));
        return 1;
    }
    return 0;
}

// Ends a native Wayland client once its windows are gone, without the application object's
// teardown. There the toolkit stops its two Wayland event threads one after the other, and the
// first can end just after the main thread prepared a read for it (each time the event loop wakes
// or is about to sleep), without cancelling that read; the compositor's answers to the windows'
// destruction then wake the frame-callback thread, whose read waits for ever for the one that
// will never come, and so does the teardown that waits for that thread. The application object's
// teardown has nothing to do there that the end of the process does not do: on Wayland no
// clipboard manager takes the clipboard over, and the compositor lets go of a client's surfaces
// and its selection when its connection closes. The code has been printed and what the streams
// hold is written out; a sanitizer build checks for leaks here, as it would at exit.
[[noreturn]] void endWithoutPlatformTeardown(int status)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    HoldPictureMemoryApart();
    ::sigaction(SIGPIPE, nullptr, &callersBrokenPipeAction);
    // The command line is read before anything connects to a display: --help and --version answer
    // without one, in the language the program would start in, and a bad argument opens no window.
    const QStringList arguments = ArgumentsOf(argc, argv);
    displayOption = DisplayOption(arguments);
    const CommandLine commandLine = ParseCommandLine(
        arguments, IsFinnishLanguageId(SystemDefaultLanguageId()) ? LanguageFinnish : LanguageEnglish,
        QStringLiteral(TAVRIN_VERSION));
    switch (commandLine.action) {
    case CommandLine::Run:
        break;
    case CommandLine::ShowHelp:
    case CommandLine::ShowVersion:
        return answer(commandLine.output);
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
    // On X11, from here on a broken connection that Xlib finds is said in the program's own line.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        GuardXConnection(x11->connection(), &mainWindowShown);
    // The toolkit's session-bus connection (for screen readers) needs a thread of its own, and
    // waits for it forever when none can be started, as under a tight memory limit.
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &error) {
        cannotStart((std::string("cannot start a thread: ") + error.what()).c_str());
    }
    qInstallMessageHandler(runningMessageHandler);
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
    try {
        TMainForm1 mainForm;
        MainForm1 = &mainForm;
        if (commandLine.colour.valid)
            mainForm.SetColour(commandLine.colour.red, commandLine.colour.green, commandLine.colour.blue);
        application.SetMainForm(&mainForm);
        mainForm.PickSampleSize = commandLine.sample;
        if (commandLine.WindowPlaced(QGuiApplication::platformName()))
            mainForm.KeepToolkitPlacement();
        THelpForm1 helpForm;
        HelpForm1 = &helpForm;
        mainForm.show();
        ShownWatch shownWatch;
        if (QWindow *window = mainForm.windowHandle())
            window->installEventFilter(&shownWatch);
        if (commandLine.pick) {
            // With --print the pick is all a script asks for: its end ends the program.
            mainForm.PickForScript = commandLine.print;
            mainForm.PickWhenShown();
        }
        // Started: from here on, a crash is a crash like any other program's.
        EndStartupGuard();
        application.exec();
        // Closed by the user (Close, Esc, the window manager), not ended by a signal. With --pick, a
        // cancelled or failed pick prints nothing (status 1), a failure saying why.
        if (commandLine.print && !application.EndedBySignal()) {
            if (!commandLine.pick || mainForm.ScriptPickOutcome == ColourPick::Outcome::Picked)
                finalCode = FormatHTMLCode(mainForm.GetColour()) + u'\n';
            else if (!mainForm.ScriptPickMessage.isEmpty())
                writeAll(QStringLiteral("tavrin: ") + mainForm.ScriptPickMessage + u'\n', stderr);
        }
    } catch (...) {
        EndStartupGuard();
        ShowCurrentException();
    }
    const int endingSignal = application.EndingSignal();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        endWithoutPlatformTeardown(finish(commandLine.print, finalCode, endingSignal));
    // On its way out the application object hands the clipboard to a clipboard manager.
    constructed.reset();
    return finish(commandLine.print, finalCode, endingSignal);
}
