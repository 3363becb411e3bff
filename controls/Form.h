// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window with the keyboard behaviour of a classic form: key preview, Esc pressing
// the cancel button, Enter pressing the focused push button, arrow keys moving between controls
// from a push button, and an accelerator letter acting alone while the focused control takes no
// typed characters.
#pragma once

#include <QList>
#include <QMargins>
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

    // Whether the window is shown as far as the program is concerned: from the call that shows it
    // on, also while it waits to reach the screen (see setVisible).
    bool Visible() const;

    // Shows or hides the window. A window shown again while the window manager is still withdrawing
    // it counts as shown (Visible) at once, and reaches the screen once the window manager has let
    // it go.
    void setVisible(bool visible) override;

    // Centres the window's frame on the primary screen, now and again whenever the window manager
    // gives the frame another size, until the window is on the screen in the frame the window
    // manager has published for it (or, with a manager that publishes none, on the screen).
    void CentreOnScreen();

    // Leaves the window where the toolkit puts it: CentreOnScreen does nothing from then on. For a
    // position given in Qt's own options (-geometry, -qwindowgeometry), which the toolkit gives the
    // first window shown.
    void KeepToolkitPlacement() { keepPlacement = true; }

Q_SIGNALS:
    // Visible() has changed.
    void VisibleChanged(bool visible);

protected:
    // Closing the application's main window ends the program; any other window only hides.
    void closeEvent(QCloseEvent *event) override;

    // Key is the key code (a Qt::Key); setting it to 0 keeps the key from the focused control.
    virtual void FormKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    // Follows the window manager's state of the window and the frame it gives the window; takes no
    // event away from the toolkit.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

    // The controls that the arrow keys move through from a push button, in tab order, whether
    // or not they are tab stops.
    QList<QWidget *> ArrowOrder;

private:
    void followFrame();
    void placeFrame(const QMargins &frame);
    void windowManagerLetGo();

    bool dialogKey(QWidget *receiver, QKeyEvent *event);
    bool moveFocusByArrow(QWidget *from, bool forward);
    bool acceleratorAlone(QChar letter);

    // Centring: whether it is still to follow the frame, the frame it last centred, and whether the
    // window manager has published the frame.
    bool keepPlacement = false;
    bool centring = false;
    QMargins centredFrame{-1, -1, -1, -1};
    bool framePublished = false;

    // Whether a window manager has ever managed the window (set its WM_STATE), the native window
    // whose hide the window manager has still to carry out (0 for none), whether a show waits for
    // that, and the net for a hide that the window manager has nothing to report of.
    bool windowManaged = false;
    WId withdrawing = 0;
    bool showHeld = false;
    QTimer withdrawalTimeout;
};

// The window that offers the drag now over one of the program's windows: on X11 the owner of the
// drag's selection (XdndSelection), as the X server tells, without asking the dragging program
// anything; 0 for none, and on other platforms. Tells one drag from the next where the toolkit
// gives both the same data object, and leaves a drag whose source died without ending it to be
// taken for the next one's.
quint32 DragSourceWindow();

// Ends the drag over the window whose source went away without ending it (a program that died
// while it was asked for the data), as its source would have ended it: with the protocol's leave
// (XdndLeave) to the window, from that source. The toolkit otherwise keeps the dead drag open, and
// takes the next drag from another program for its moves and refuses it. X11 only.
void EndDragOfGoneSource(QWidget *window, quint32 source);
