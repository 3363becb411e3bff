// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: dispatches every event under the error display, and offers each key
// press to its window before the focused control sees it.
#pragma once

#include <QApplication>

class QKeyEvent;

// A window that wants to see key presses before its focused control does.
class KeyPreviewWindow
{
public:
    virtual ~KeyPreviewWindow() = default;
    // Returns true when the window took the key and the control must not see it.
    virtual bool PreviewKeyPress(QWidget *receiver, QKeyEvent *event) = 0;
};

class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // The program's title: the caption of the error display and of its task-bar entry.
    static QString Title();
    static void SetTitle(const QString &title);

    // The main window: closing it ends the program. Other windows only hide when closed.
    QWidget *MainForm() const { return mainForm; }
    void SetMainForm(QWidget *form) { mainForm = form; }

    bool notify(QObject *receiver, QEvent *event) override;

    // SIGTERM, SIGINT and SIGHUP end the event loop as closing the main window does, so that the
    // program leaves through its normal return (and hands the clipboard over) instead of dying.
    void QuitOnTerminationSignals();

private:
    QWidget *mainForm = nullptr;
};
