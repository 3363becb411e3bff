// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers that several widget tests share: watching the error display, typing into a box as a
// user does, and the help text as the memo shows it.
#pragma once

#include <Controls.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// What one error display showed.
struct ShownError
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool applicationModal = false;
};

// Dismisses with OK every error display that opens while it lives, and records what each showed.
class ErrorBoxWatcher : public QObject
{
public:
    ErrorBoxWatcher()
    {
        connect(&poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("ErrorDisplay"))
                return;
            shown.append({box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()),
                          box->windowModality() == Qt::ApplicationModal});
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(5);
    }

    QList<ShownError> shown;

    QStringList texts() const
    {
        QStringList result;
        for (const ShownError &error : shown)
            result << error.text;
        return result;
    }

private:
    QTimer poll;
};

// Gives the box the focus, selects its whole text and types over it, as a user does with Ctrl+A.
// With clearFirst the selection is deleted first, so the box passes through the empty text.
inline void typeInto(TEdit *box, const QString &text, bool clearFirst = false)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (clearFirst)
        QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A help text as the memo holds it: CR LF is the texts' line break, the memo's is LF.
inline QString asMemoText(QString helpText)
{
    return helpText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
