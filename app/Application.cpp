// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "ErrorDisplay.h"

#include <QKeyEvent>
#include <QWidget>

// Stands between the event loop and the receivers: a window that previews keys can claim a key
// press before the focused control, and an exception is shown instead of unwinding into Qt.
TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("tavrin"));
    setApplicationVersion(QStringLiteral("1.0"));
}

namespace {
QString &applicationTitle()
{
    static QString title;
    return title;
}
} // namespace

QString TApplication::Title()
{
    return applicationTitle();
}

void TApplication::SetTitle(const QString &title)
{
    applicationTitle() = title;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(receiver);
            // The cast gives null for a window without key preview, and the key then takes the
            // usual path.
            if (auto *window = dynamic_cast<KeyPreviewWindow *>(widget->window());
                window && window->PreviewKeyPress(widget, static_cast<QKeyEvent *>(event)))
                return true;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Qt's event loop doesn't support exceptions passing through it, so the event counts as
        // handled.
        ShowCurrentException();
        return true;
    }
}
