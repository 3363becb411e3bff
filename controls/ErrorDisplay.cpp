// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorDisplay.h"

#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <new>

void ShowErrorMessage(const QString &message)
{
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, TApplication::Title(), message + u'.', QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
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
