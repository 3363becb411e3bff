// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <PortalRequest.h>

#include <QRegularExpression>
#include <QTest>

#include <limits>

// Pins the helpers of PortalRequest.h that turn plain values into the parts of a portal request,
// or a reply into a colour or a PickFailure. The tests pass in literals and open no bus connection
// or window themselves. A slot ending in _data fills a table, and QtTest then runs the slot of the
// same name once for each row, where QFETCH takes the columns by name. handleToken has no table,
// since it compares tokens with each other. The metatype declared here lets PickFailure be a
// column's type.
Q_DECLARE_METATYPE(PickFailure)

class tst_PortalRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestPath_data();
    void requestPath();
    void handleToken();
    void parentWindow_data();
    void parentWindow();
    void colour_data();
    void colour();
    void colourNotANumber_data();
    void colourNotANumber();
    void versionFailure_data();
    void versionFailure();
    void errorFailure_data();
    void errorFailure();
};

void tst_PortalRequest::requestPath_data()
{
    QTest::addColumn<QString>("uniqueName");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("path");
    const QString prefix = QStringLiteral("/org/freedesktop/portal/desktop/request/");
    QTest::newRow("colon dropped, dot as underscore") << ":1.42"
                                                      << "tavrin_pick_1" << prefix + "1_42/tavrin_pick_1";
    QTest::newRow("every dot") << ":1.2.3"
                               << "t" << prefix + "1_2_3/t";
    QTest::newRow("long numbers") << ":1.1234567"
                                  << "tavrin_pick_99" << prefix + "1_1234567/tavrin_pick_99";
    // Sets dropping one leading colon apart from dropping every colon: the latter would give 12
    // where 1:2 is expected.
    QTest::newRow("only the leading colon goes") << ":1:2"
                                                 << "t" << prefix + "1:2/t";
}

void tst_PortalRequest::requestPath()
{
    QFETCH(QString, uniqueName);
    QFETCH(QString, token);
    QFETCH(QString, path);
    QCOMPARE(PortalRequestPath(uniqueName, token), path);
}

void tst_PortalRequest::handleToken()
{
    // An element of an object path, different for every pick.
    const QRegularExpression element(QStringLiteral("^[A-Za-z0-9_]+$"));
    QStringList tokens;
    // Both ends of the range are tried. The largest value read as a signed number would print as
    // -1, and the minus sign is outside the pattern.
    for (quint64 serial : {quint64(0), quint64(1), quint64(2), std::numeric_limits<quint64>::max()}) {
        const QString token = PortalHandleToken(serial);
        QVERIFY2(element.match(token).hasMatch(), qPrintable(token));
        // Looks through the tokens of all earlier serials, not just the last one.
        QVERIFY2(!tokens.contains(token), qPrintable(token));
        tokens << token;
    }
}

// An empty parent means that no window is named. The ids are cast because QtTest checks each
// value's type against its column's, and a plain int does not pass for quint64.
void tst_PortalRequest::parentWindow_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<quint64>("windowId");
    QTest::addColumn<QString>("parent");
    QTest::newRow("X11 window in hex") << "xcb" << quint64(0x2a00007) << "x11:2a00007";
    // The id is written in lower-case hex without 0x or padding: 10 becomes a.
    QTest::newRow("X11 small id") << "xcb" << quint64(10) << "x11:a";
    QTest::newRow("X11 without a window") << "xcb" << quint64(0) << "";
    // The id is not 0 here or in the next row, so the platform's name alone has to lead to the
    // empty string.
    QTest::newRow("native Wayland has no X11 id") << "wayland" << quint64(0x1234) << "";
    QTest::newRow("offscreen") << "offscreen" << quint64(7) << "";
}

void tst_PortalRequest::parentWindow()
{
    QFETCH(QString, platform);
    QFETCH(quint64, windowId);
    QFETCH(QString, parent);
    QCOMPARE(PortalParentWindow(platform, windowId), parent);
}

void tst_PortalRequest::colour_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    // 0.5 * 255 is 127.5 and gives 128 (0x80); 0.25 * 255 is 63.75 and gives 64 (0x40). Cutting
    // off the fraction would give 127 and 63.
    QTest::newRow("halves round up, not down") << 0.5 << 0.25 << 1.0 << 0x80 << 0x40 << 0xFF;
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0 << 0 << 0;
    QTest::newRow("white") << 1.0 << 1.0 << 1.0 << 255 << 255 << 255;
    QTest::newRow("exact steps stay") << 1.0 / 255 << 128.0 / 255 << 254.0 / 255 << 1 << 128 << 254;
    // Dividing by 255 picks a spot on the scale of 0 to 255: 1.49 / 255 lands on 1.49 and rounds
    // to 1, while 1.51 in the next row rounds to 2.
    QTest::newRow("just below a half step") << 0.4 / 255 << 1.49 / 255 << 254.49 / 255 << 0 << 1 << 254;
    QTest::newRow("just above a half step") << 0.51 / 255 << 1.51 / 255 << 254.51 / 255 << 1 << 2 << 255;
    QTest::newRow("below 0 clamped") << -0.5 << -1e300 << -0.0 << 0 << 0 << 0;
    QTest::newRow("above 1 clamped") << 1.5 << 2.0 << 1e300 << 255 << 255 << 255;
    // 7e305 * 255 is 1.785e308, still under the largest double of about 1.798e308, so there is a
    // finite number to clamp. 1e308 in colourNotANumber_data overflows instead.
    QTest::newRow("the largest values that are numbers on the scale clamped")
        << -7e305 << 7e305 << 0.2 << 0 << 255 << 51;
    // The three results differ (25.5 to 26, 153, 229.5 to 230), so swapped components cannot pass.
    QTest::newRow("components stay apart") << 0.1 << 0.6 << 0.9 << 26 << 153 << 230;
}

void tst_PortalRequest::colour()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    const auto colour = PortalColour(red, green, blue);
    // Has to come before the dereferences: a failing QVERIFY leaves the function, and reading an
    // empty optional is undefined.
    QVERIFY(colour.has_value());
    QCOMPARE((*colour)[0], r);
    QCOMPARE((*colour)[1], g);
    QCOMPARE((*colour)[2], b);
}

void tst_PortalRequest::colourNotANumber_data()
{
    QTest::addColumn<int>("component");
    QTest::addColumn<double>("value");
    const struct
    {
        const char *name;
        double value;
    } values[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"1e308, infinite times 255", 1e308},
        {"-1e308", -1e308},
        {"the largest double", std::numeric_limits<double>::max()},
    };
    const char *components[] = {"red", "green", "blue"};
    // Puts each of the six values into each component, 18 rows with names such as "red NaN", so a
    // check that forgets one component shows.
    for (int component = 0; component < 3; ++component) {
        for (const auto &value : values)
            QTest::addRow("%s %s", components[component], value.name) << component << value.value;
    }
}

// A component that is no number on the scale of 0 to 255 is no colour, never black or white.
void tst_PortalRequest::colourNotANumber()
{
    QFETCH(int, component);
    QFETCH(double, value);
    // 0.5 is a valid component, so only the one replaced below can be the cause of the empty
    // result.
    double values[3] = {0.5, 0.5, 0.5};
    values[component] = value;
    QVERIFY(!PortalColour(values[0], values[1], values[2]).has_value());
}

void tst_PortalRequest::versionFailure_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<PickFailure>("failure");
    QTest::newRow("0") << 0u << PickFailure::PortalTooOld;
    QTest::newRow("1, without PickColor") << 1u << PickFailure::PortalTooOld;
    // The step lies between 1 and 2; the row after this one shows that 2 is a minimum and not an
    // exact match.
    QTest::newRow("2, the first with PickColor") << 2u << PickFailure::None;
    QTest::newRow("later") << 3u << PickFailure::None;
}

void tst_PortalRequest::versionFailure()
{
    QFETCH(uint, version);
    QFETCH(PickFailure, failure);
    QCOMPARE(PortalVersionFailure(version), failure);
}

// The error names lead to three outcomes: no portal to talk to, a portal that did not answer, and
// a portal without the Screenshot interface. Timeout and TimedOut are separate names for the same
// case, so each needs its row.
void tst_PortalRequest::errorFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<PickFailure>("failure");
    QTest::newRow("nothing owns the portal's name")
        << "org.freedesktop.DBus.Error.ServiceUnknown" << PickFailure::NoPortal;
    QTest::newRow("name without owner")
        << "org.freedesktop.DBus.Error.NameHasNoOwner" << PickFailure::NoPortal;
    QTest::newRow("portal does not answer")
        << "org.freedesktop.DBus.Error.NoReply" << PickFailure::PortalNoAnswer;
    QTest::newRow("call timed out") << "org.freedesktop.DBus.Error.Timeout" << PickFailure::PortalNoAnswer;
    QTest::newRow("call timed out (GDBus)")
        << "org.freedesktop.DBus.Error.TimedOut" << PickFailure::PortalNoAnswer;
    QTest::newRow("the bus went away") << "org.freedesktop.DBus.Error.Disconnected" << PickFailure::NoPortal;
    QTest::newRow("portal's start failed")
        << "org.freedesktop.DBus.Error.Spawn.ChildExited" << PickFailure::NoPortal;
    QTest::newRow("no portal object") << "org.freedesktop.DBus.Error.UnknownObject" << PickFailure::NoPortal;
    // InvalidArgs reads like a caller's mistake, but a GDBus service answers so when asked for a
    // property of an interface it does not have.
    QTest::newRow("portal without Screenshot (GDBus)")
        << "org.freedesktop.DBus.Error.InvalidArgs" << PickFailure::NoScreenshotPortal;
    QTest::newRow("unknown interface")
        << "org.freedesktop.DBus.Error.UnknownInterface" << PickFailure::NoScreenshotPortal;
    QTest::newRow("unknown property")
        << "org.freedesktop.DBus.Error.UnknownProperty" << PickFailure::NoScreenshotPortal;
}

void tst_PortalRequest::errorFailure()
{
    QFETCH(QString, name);
    QFETCH(PickFailure, failure);
    QCOMPARE(PortalErrorFailure(name), failure);
}

// The guiless main makes a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(tst_PortalRequest)
#include "tst_portalrequest.moc"
