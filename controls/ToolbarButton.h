// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down button: a raised face showing only a small arrow. Pressing the left mouse button on
// it opens its menu at once, below the button's bottom-left corner, and the face stays pressed
// until the menu closes; a press on the button while its menu is open only closes the menu (all
// of which QToolButton's instant pop-up does). The menu closes once one of its items has run its
// command, also when an assistive tool chose it. The button never takes the keyboard focus, has
// no accelerator and raises no click of its own; assistive tools open its menu through its
// accessible press action (see Accessibility.h), and the window's keyboard through DropDown.
#pragma once

#include <QToolButton>

class TToolbarButton97 : public QToolButton
{
    Q_OBJECT

public:
    explicit TToolbarButton97(QWidget *parent);

    // Opens the menu as a left mouse press does, from the event loop, so that the caller returns
    // at once; nothing while the button is disabled, has no menu or the menu is open. With
    // firstItemActive the first item is made active as the Down key makes it, so that the
    // keyboard and a screen reader, which hears that item, take the menu from there.
    void DropDown(bool firstItemActive);

protected:
    void paintEvent(QPaintEvent *event) override;
};
