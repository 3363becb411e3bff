// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a screen reader a text that no focused control holds: a sample's code while the pointer
// or the keyboard belongs to another window, the end of a task.
//
// Each window has one hidden announcement object, a notification to assistive technology whose
// name is the latest text; every announcement tells that the notification is showing, which
// Orca 43 speaks at once, whichever window has the focus ("notification" and the text). The
// widget itself is never shown. See docs/screen-readers.md for what else was tried and why it
// stays silent.
#pragma once

#include <QString>
#include <QWidget>

class TAnnouncement : public QWidget
{
    Q_OBJECT

public:
    explicit TAnnouncement(QWidget *window);

    QString Text() const { return text; }
    void Say(const QString &newText);

private:
    QString text;
};

// Speaks the text through the announcement object of the context's window, made on first use.
// Texts announced faster than the screen reader takes them are spoken once, as the latest.
void Announce(QWidget *context, const QString &text);
