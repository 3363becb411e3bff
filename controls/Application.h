// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: dispatches every event under the error display, and offers each key
// press to its form (TForm) before the focused control sees it.
#pragma once

#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The program's title: the caption of the error display. (The task bar shows the main
    // window's own title.)
    static QString Title();
    static void SetTitle(const QString &title);

    // The main window: closing it ends the program. Other windows only hide when closed.
    QWidget *MainForm() const { return mainForm; }
    void SetMainForm(QWidget *form) { mainForm = form; }

    bool notify(QObject *receiver, QEvent *event) override;

    // SIGTERM, SIGINT and SIGHUP end the event loop as closing the main window does, so that the
    // program leaves through its normal return (and hands the clipboard over) instead of dying.
    // Those of them that the program was started with ignored stay ignored.
    void QuitOnTerminationSignals();
    // Whether the event loop ended on such a signal rather than on the main window's closing.
    bool EndedBySignal() const { return endingSignal != 0; }
    // The signal that ended the event loop, 0 for none.
    int EndingSignal() const { return endingSignal; }

private:
    QWidget *mainForm = nullptr;
    int endingSignal = 0;
};
