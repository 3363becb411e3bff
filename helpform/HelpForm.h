// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: the program's icon and, beside it, the read-only help text of the language in
// force. Closing it only hides it.
#pragma once

#include "Controls.h"
#include "Form.h"

#include <Captions.h>

#include <QTextEdit>

class THelpForm1 : public TForm
{
    Q_OBJECT

public:
    THelpForm1();
    ~THelpForm1() override;

    TImage *Image1;
    QTextEdit *Memo;

    // Loads the help text of the language in force; a memo that already holds it is left alone.
    void SetHelpText();

    void FormResize(QObject *Sender);
    void FormKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;

    // The rectangle, in the memo's own coordinates, in which its text is laid out.
    QRect FormattingRect() const { return formattingRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *accessibleTarget(AccessibleTarget target) const;

    QRect formattingRect;
};

extern THelpForm1 *HelpForm1;
