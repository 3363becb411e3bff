// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Application.h"
#include "Controls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWindow>

namespace {

constexpr Qt::KeyboardModifiers ShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool takesTypedCharacters(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<const QLineEdit *>(widget);
}

// Whether a caption's accelerator (the letter after a single '&') is the given upper-case letter.
bool hasAccelerator(const QString &caption, QChar letter)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    return !mnemonic.isEmpty() && mnemonic[0].key() == letter.unicode();
}

// A show this soon after a hide may meet the window manager still withdrawing the window.
constexpr int RecentlyHiddenMs = 1000;
// How long a window manager gets to carry out a show before the window is checked, and how often
// a shown window that is not on the screen is shown again before the window gives up.
constexpr int OnScreenCheckMs = 300;
constexpr int OnScreenRepairLimit = 3;

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    onScreenCheck.setSingleShot(true);
    onScreenCheck.setInterval(OnScreenCheckMs);
    connect(&onScreenCheck, &QTimer::timeout, this, &TForm::ensureOnScreen);
}

// On X11 a window that is shown again before the window manager has finished withdrawing it can
// be left unmapped: the manager handles the stale hide after the new show and lets the window go,
// though the program holds it shown (F1 held down toggles the help window that fast). So a window
// shown soon after it was hidden is checked once the requests have settled.
void TForm::setVisible(bool visible)
{
    const bool wasHidden = isWindow() && !isVisible();
    QWidget::setVisible(visible);
    if (!isWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (!visible) {
        lastHidden.start();
    } else if (wasHidden && lastHidden.isValid() && lastHidden.elapsed() < RecentlyHiddenMs) {
        onScreenRepairs = 0;
        onScreenCheck.start();
    }
}

// A window that should be shown but is neither on the screen nor minimised is shown afresh.
void TForm::ensureOnScreen()
{
    const QWindow *native = windowHandle();
    if (!isVisible() || isMinimized() || !native || native->isExposed())
        return;
    if (onScreenRepairs++ >= OnScreenRepairLimit)
        return;
    QWidget::setVisible(false);
    QWidget::setVisible(true);
    onScreenCheck.start();
}

void TForm::FormKeyDown(QObject *, int &, Qt::KeyboardModifiers) {}

void TForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    auto *application = qobject_cast<TApplication *>(QCoreApplication::instance());
    if (application && application->MainForm() == this)
        QCoreApplication::quit();
}

bool TForm::PreviewKeyPress(QWidget *receiver, QKeyEvent *event)
{
    if (dialogKey(receiver, event))
        return true;
    if (!KeyPreview)
        return false;
    int key = event->key();
    FormKeyDown(this, key, event->modifiers());
    return key == 0;
}

bool TForm::dialogKey(QWidget *receiver, QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ShiftCtrlAlt;
    const int key = event->key();

    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        for (TButton *button : findChildren<TButton *>()) {
            if (button->Cancel && button->isEnabled() && button->isVisible()) {
                button->Click();
                return true;
            }
        }
        return false;
    }

    auto *button = qobject_cast<TButton *>(receiver);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier && button) {
        button->Click();
        return true;
    }

    const bool wantsArrows = qobject_cast<QLineEdit *>(receiver) || qobject_cast<TTrackBar *>(receiver);
    if (!wantsArrows && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) &&
        ArrowOrder.contains(receiver)) {
        if (key == Qt::Key_Right || key == Qt::Key_Down)
            return moveFocusByArrow(receiver, true);
        if (key == Qt::Key_Left || key == Qt::Key_Up)
            return moveFocusByArrow(receiver, false);
    }

    if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && !takesTypedCharacters(receiver) &&
        event->text().size() == 1 && event->text()[0].isLetterOrNumber())
        return acceleratorAlone(event->text()[0].toUpper());
    return false;
}

bool TForm::moveFocusByArrow(QWidget *from, bool forward)
{
    const qsizetype count = ArrowOrder.size();
    const qsizetype start = ArrowOrder.indexOf(from);
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *candidate = ArrowOrder[(start + (forward ? step : count - step)) % count];
        // Every control of the list can hold the focus, even one that a click or Tab never gives it.
        if (candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool TForm::acceleratorAlone(QChar letter)
{
    for (TLabel *label : findChildren<TLabel *>()) {
        QWidget *target = label->buddy();
        if (target && label->isVisible() && target->isEnabled() && hasAccelerator(label->text(), letter)) {
            target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    for (TButton *button : findChildren<TButton *>()) {
        if (button->isEnabled() && button->isVisible() && hasAccelerator(button->text(), letter)) {
            button->Click();
            return true;
        }
    }
    return false;
}
