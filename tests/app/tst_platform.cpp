// SPDX-License-Identifier: GPL-3.0-or-later
// The windowing platform the program asks for in each kind of session.
#include <Platform.h>

#include <QTest>

class tst_Platform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preferredPlatform_data();
    void preferredPlatform();
};

void tst_Platform::preferredPlatform_data()
{
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland-0") << QByteArray(":0")
                                           << QByteArray("wayland") << QByteArray("xcb");
    QTest::newRow("Wayland session type only")
        << QByteArray() << QByteArray() << QByteArray(":1") << QByteArray("wayland") << QByteArray("xcb");
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland") << QByteArray();
    QTest::newRow("the user's choice wins") << QByteArray("wayland") << QByteArray("wayland-0")
                                            << QByteArray(":0") << QByteArray("wayland") << QByteArray();
    QTest::newRow("plain X11") << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray("x11")
                               << QByteArray();
    QTest::newRow("no display at all")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void tst_Platform::preferredPlatform()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, expected);
    QCOMPARE(PreferredPlatform({qpa, wayland, display, session}), expected);
}

QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
