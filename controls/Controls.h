// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Controls whose events are plain C++ callbacks, raised synchronously:
// - a program setter that finds the value already in place does nothing and raises nothing;
// - a text box raises OnChange inside the setter that changed its text, and for every change the
//   user makes; a slider raises OnChange only for the user's movements, never when the program
//   sets it;
// - an event that comes from the user runs under the error display (see Dispatch).
#pragma once

#include <QClipboard>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <functional>
#include <optional>

// The windows' font: a compact sans serif 11 pixels high, in the first installed family of those
// whose narrow metrics let every caption fit the fixed layout in both languages. Matching one
// family that exists, once, lets every window share one font engine.
QFont ClassicFont();

using TNotifyEvent = std::function<void(QObject *Sender)>;

// A single-line text box. Whatever the user types, an input method commits, a paste or a drop
// brings goes in as its first line, of the characters the toolkit lets a key type (no control
// characters), in upper case when asked for, and up to the length limit without splitting a
// character. Everything else is the toolkit's own: its keys, undo steps, menu items and caret.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent);

    TNotifyEvent OnChange;

    QString Text() const { return heldText ? *heldText : text(); }
    // Replaces the text; raises OnChange at once when the text differs, nothing otherwise. While
    // the handlers of the user's own change to this box run, the box holds what they write and
    // puts it in place when they end, and only if it differs from what the user left: the box's
    // undo history, which a replaced text starts afresh, keeps the user's edit.
    void SetText(const QString &newText);

    // Turns every letter typed or pasted into upper case.
    void SetUpperCase(bool upper);

    // Lets every text made of `prefix` and `count` characters from `characters` show whole in the
    // box, in its present font and size, without scrolling: the text keeps 1 pixel from the frame
    // on either side instead of the usual 2, and its letters move closer together only when that
    // is not enough, by as little as needed.
    void FitTexts(const QString &prefix, const QString &characters, int count);

    QColor FontColour() const;
    // Sets the colour of the text; the colour already in force changes nothing.
    void SetFontColour(const QColor &colour);

protected:
    // Typed and committed text is cleaned as it arrives; the box's own handling then inserts it,
    // with its undo steps.
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Pasting (Ctrl+V, Shift+Insert, the edit menu's Paste; Ctrl+Shift+Insert and the middle
    // button from the primary selection) asks the clipboard's owner once what it offers before it
    // asks for the text, and a paste that brings no text leaves the box as it was. Each paste is one
    // undo step.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void userChangedText();
    void pasteFrom(QClipboard::Mode mode);
    // Runs an edit as an undo step of its own, as the toolkit's paste and its edit menu's Delete.
    void asOwnUndoStep(const std::function<void()> &edit);
    void closeUndoStep(int reported);
    // How many UTF-16 units an insertion that replaces the selection may bring.
    qsizetype room() const;

    bool settingText = false;
    bool upperCase = false;
    std::optional<QString> heldText;
};

// A horizontal slider.
class TTrackBar : public QSlider
{
    Q_OBJECT

public:
    explicit TTrackBar(QWidget *parent);

    TNotifyEvent OnChange;

    int Position() const { return value(); }
    // Moves the thumb, limited to the range; never raises OnChange.
    void SetPosition(int position);

protected:
    bool event(QEvent *event) override;

private:
    void userAction();
    void raiseChange();

    int eventDepth = 0;
    int pendingNotifications = 0;
};

// A push button. Its accelerator clicks it without taking the focus.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    TButton(const QString &caption, QWidget *parent);

    TNotifyEvent OnClick;
    // The window's cancel button is pressed by Esc.
    bool Cancel = false;

    // Raises OnClick as a press of the button would.
    void Click();

protected:
    bool event(QEvent *event) override;
};

// A caption; its accelerator moves the focus to FocusControl.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    TLabel(const QString &caption, QWidget *parent);

    void SetCaption(const QString &caption);
    void SetFocusControl(QWidget *control) { setBuddy(control); }
};

// A panel; BevelLowered draws a one-pixel sunken frame.
class TPanel : public QFrame
{
    Q_OBJECT

public:
    enum Bevel
    {
        BevelNone,
        BevelLowered
    };
    TPanel(QWidget *parent, Bevel bevel);
};

// A filled rectangle without outline. Dragged with the left button past the platform's drag
// distance, it carries its colour to wherever it is dropped; every mouse event that starts no drag
// goes on to its parent as a plain widget's does.
class TShape : public QWidget
{
    Q_OBJECT

public:
    explicit TShape(QWidget *parent);

    QColor BrushColour() const { return brushColour; }
    // Repaints in the new colour; the colour already in force changes nothing.
    void SetBrushColour(const QColor &colour);

    // What a drag of the shape carries: its colour as a colour (application/x-color, which Qt,
    // GTK and KDE programs read) and its code "#RRGGBB" as plain text.
    QMimeData *ColourData() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void dragColour();

    QColor brushColour;
    // Where the left button went down on the shape, while it is down and no drag has started.
    std::optional<QPoint> pressedAt;
};

// A picture, drawn centred from an icon so that it is sharp at any device pixel ratio.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent);

    QIcon Picture() const { return picture; }
    void SetPicture(const QIcon &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon picture;
};

// The program's timer, without a clock: it ticks when an event that changes what its handler looks
// after asks it to (Tick), at once and under the error display, and never wakes the program by
// itself while nothing happens.
class TTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject *parent);

    void SetOnTimer(TNotifyEvent handler);

    // Runs the tick handler now, as one tick.
    void Tick();

private:
    TNotifyEvent onTimer;
};
