// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorDisplay.h"

#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <new>

namespace {

// The window the box belongs to: the active one, or else the main window. The window manager
// keeps a box above the window it belongs to.
QWidget *ownerWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    auto *application = qobject_cast<TApplication *>(QCoreApplication::instance());
    QWidget *main = application ? application->MainForm() : nullptr;
    return main && main->isVisible() ? main : nullptr;
}

} // namespace

void ShowErrorMessage(const QString &message)
{
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, TApplication::Title(), message + u'.', QMessageBox::Ok,
                    ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // The program's windows stay on top of every other window; the box must be above them all, or
    // it would open hidden beneath the window it blocks.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setObjectName(QStringLiteral("ErrorDisplay"));
    box.exec();
    if (previouslyActive && previouslyActive->isVisible())
        previouslyActive->activateWindow();
}

void ShowCurrentException()
{
    QString message;
    try {
        throw;
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    ShowErrorMessage(message);
}
