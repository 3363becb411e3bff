// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A plain Qt program of the main window's shape, for comparing with Tavrin: it prints the arguments
// that Qt left unread ("unread: ..." on one line), and given a size in PLAIN_SIZE (WIDTHxHEIGHT),
// shows one fixed-size window titled "Plain" until it is closed. It does nothing of its own with
// its arguments and never places its window itself.
#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::printf("unread:");
    for (const QString &argument : QCoreApplication::arguments().mid(1))
        std::printf(" %s", argument.toLocal8Bit().constData());
    std::printf("\n");
    std::fflush(stdout);
    const QList<QByteArray> size = qgetenv("PLAIN_SIZE").split('x');
    if (size.size() != 2)
        return 0;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain"));
    window.setFixedSize(size[0].toInt(), size[1].toInt());
    window.show();
    return QApplication::exec();
}
