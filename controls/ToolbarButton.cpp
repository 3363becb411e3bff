// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolbarButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>

TToolbarButton97::TToolbarButton97(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(false);
    // Not flat: the face looks the same whether or not the mouse is over it.
    setAttribute(Qt::WA_Hover, false);
    // Choosing an item closes the menu, however it was chosen: the mouse and the keyboard close
    // it themselves, but an assistive tool's press on an item only runs the item's command.
    // (The button raises triggered for the items of its menu while it shows that menu.)
    connect(this, &QToolButton::triggered, this, [this] {
        if (menu() && menu()->isVisible())
            menu()->close();
    });
}

void TToolbarButton97::DropDown(bool firstItemActive)
{
    QMetaObject::invokeMethod(
        this,
        [this, firstItemActive] {
            QMenu *dropDown = menu();
            if (!isEnabled() || !dropDown || dropDown->isVisible())
                return;
            if (firstItemActive) {
                // Posted now, handled once the menu shows, inside its own event loop: the menu's
                // own Down key, which activates the first item and tells assistive tools so.
                QCoreApplication::postEvent(dropDown,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
            }
            // Drawn pressed while the menu is open, as after a mouse press.
            setDown(true);
            showMenu();
        },
        Qt::QueuedConnection);
}

void TToolbarButton97::paintEvent(QPaintEvent *)
{
    // A push button's face rather than a tool button's, and one centred arrow instead of the tool
    // button's menu indicator in a corner.
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The arrow: a small solid triangle in the text colour, one pixel lower and to the right
    // while the button is down.
    const int shift = isDown() ? 1 : 0;
    const QPointF centre = QRectF(rect()).center() + QPointF(shift, shift);
    const QPointF arrow[] = {centre + QPointF(-3.5, -1.5), centre + QPointF(3.5, -1.5),
                             centre + QPointF(0, 2)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawPolygon(arrow, 3);
}
