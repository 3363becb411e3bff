// SPDX-License-Identifier: GPL-3.0-or-later
// Tavrin: an always-on-top colour picker for people who write HTML by hand.
#include "Platform.h"

#include <Application.h>
#include <Controls.h>
#include <ErrorDisplay.h>
#include <HelpForm.h>
#include <MainForm.h>
#include <Resources.h>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler defaultMessageHandler = nullptr;

// While the application object connects to the display, a failure to find one ends the program
// with one clear line instead of the toolkit's abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "tavrin: cannot open a display (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset",
                     std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "unset");
        std::_Exit(1);
    }
    if (context.category && QByteArrayView(context.category).startsWith("qt.qpa"))
        return;
    if (defaultMessageHandler)
        defaultMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    if (const QByteArray platform = PreferredPlatform(CurrentPlatformEnvironment()); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    defaultMessageHandler = qInstallMessageHandler(startupMessageHandler);
    TApplication application(argc, argv);
    qInstallMessageHandler(defaultMessageHandler);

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
        application.exec();
    } catch (...) {
        ShowCurrentException();
    }
    return 0;
}
