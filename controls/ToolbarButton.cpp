// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolbarButton.h"

#include "ErrorDisplay.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TToolbarButton97::TToolbarButton97(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

void TToolbarButton97::SetDropdownMenu(QMenu *menu)
{
    if (dropdownMenu)
        dropdownMenu->removeEventFilter(this);
    dropdownMenu = menu;
    if (dropdownMenu)
        dropdownMenu->installEventFilter(this);
}

void TToolbarButton97::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state &= ~QStyle::State_HasFocus;
    option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The arrow: a small solid triangle in the text colour, one pixel lower and to the right
    // while the button is down.
    const int shift = down ? 1 : 0;
    const QPointF centre = QRectF(rect()).center() + QPointF(shift, shift);
    const QPointF arrow[] = {centre + QPointF(-3.5, -1.5), centre + QPointF(3.5, -1.5),
                             centre + QPointF(0, 2)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawPolygon(arrow, 3);
}

void TToolbarButton97::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled() || menuOpen) {
        event->ignore();
        return;
    }
    event->accept();
    Dispatch([this] { openMenu(); });
}

void TToolbarButton97::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second press: it opens the menu just as the first one did.
    mousePressEvent(event);
}

void TToolbarButton97::openMenu()
{
    if (!dropdownMenu)
        return;
    down = true;
    menuOpen = true;
    repaint();
    const QPointer<TToolbarButton97> self(this);
    dropdownMenu->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return;
    menuOpen = false;
    down = false;
    update();
}

bool TToolbarButton97::eventFilter(QObject *watched, QEvent *event)
{
    // A press on this button while the menu is open closes the menu; it must not be handed on to
    // the button afterwards, or the menu would open again at once.
    if (watched == dropdownMenu &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect buttonOnScreen(mapToGlobal(QPoint(0, 0)), size());
        if (buttonOnScreen.contains(mouse->globalPosition().toPoint()))
            dropdownMenu->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QWidget::eventFilter(watched, event);
}
