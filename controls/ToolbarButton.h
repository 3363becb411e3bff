// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down button: a raised face showing only a small arrow. Pressing the left mouse button on
// it opens its menu at once, below the button's bottom-left corner, and the face stays pressed
// until the menu closes. A press on the button while its menu is open only closes the menu. It
// never takes the keyboard focus and raises no click of its own.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

class TToolbarButton97 : public QWidget
{
    Q_OBJECT

public:
    explicit TToolbarButton97(QWidget *parent);

    QMenu *DropdownMenu() const { return dropdownMenu; }
    void SetDropdownMenu(QMenu *menu);

    bool IsDown() const { return down; }
    bool IsMenuOpen() const { return menuOpen; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMenu();

    QPointer<QMenu> dropdownMenu;
    bool down = false;
    bool menuOpen = false;
};
