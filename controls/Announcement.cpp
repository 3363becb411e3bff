// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Announcement.h"

#include "Accessibility.h"

#include <QAccessible>

TAnnouncement::TAnnouncement(QWidget *window) : QWidget(window)
{
    // Hidden for good: a notification that is really shown (with its window) is spoken too, with
    // whatever text it holds then.
    hide();
    InstallAccessibleInterfaces();
}

void TAnnouncement::Say(const QString &newText)
{
    text = newText;
    // The screen reader reads the name when it takes the event, not from the event.
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

void Announce(QWidget *context, const QString &text)
{
    if (!context)
        return;
    QWidget *window = context->window();
    auto *announcement = window->findChild<TAnnouncement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement)
        announcement = new TAnnouncement(window);
    announcement->Say(text);
}
