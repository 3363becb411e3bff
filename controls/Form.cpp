// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Application.h"
#include "Controls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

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

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent) {}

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
