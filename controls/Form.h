// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window with the keyboard behaviour of a classic form: key preview, Esc pressing
// the cancel button, Enter pressing the focused push button, arrow keys moving between controls
// from a push button, and an accelerator letter acting alone while the focused control takes no
// typed characters.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

class QKeyEvent;

class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

    // When set, FormKeyDown sees each key press before the focused control does.
    bool KeyPreview = false;

    // Offered every key press meant for a control of this window, before the control sees it
    // (by the application object). Returns true when the window took the key and the control must
    // not see it.
    bool PreviewKeyPress(QWidget *receiver, QKeyEvent *event);

    // Shows or hides the window; a window shown right after it was hidden is checked to have
    // reached the screen.
    void setVisible(bool visible) override;

protected:
    // Closing the application's main window ends the program; any other window only hides.
    void closeEvent(QCloseEvent *event) override;

    // Key is the key code (a Qt::Key); setting it to 0 keeps the key from the focused control.
    virtual void FormKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    // The controls that the arrow keys move through from a push button, in tab order, whether
    // or not they are tab stops.
    QList<QWidget *> ArrowOrder;

private:
    void ensureOnScreen();

    bool dialogKey(QWidget *receiver, QKeyEvent *event);
    bool moveFocusByArrow(QWidget *from, bool forward);
    bool acceleratorAlone(QChar letter);

    QElapsedTimer lastHidden;
    QTimer onScreenCheck;
    int onScreenRepairs = 0;
};
