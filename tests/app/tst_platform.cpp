// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windowing platform the program asks for in each kind of session.
#include <Platform.h>

#include <QTest>

// Checks the wording and choices made around starting the windowing platform: which platform to
// ask for, what one-line message to give when no plugin starts or the X connection breaks, and how
// a display argument is read. The functions under test take the environment as plain values, so no
// real variable is read or set and no display is opened. Table-driven tests pair a function that
// fills rows with one that fetches a row and compares exact text. The start-up tests share one
// copy of the toolkit's closing message.
class tst_Platform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds a table by name: a slot's rows come from the slot with the same name plus
    // _data, run before it. Renaming one without the other leaves the test without its rows.
    void preferredPlatform_data();
    void preferredPlatform();
    void startupFailure_data();
    void startupFailure();
    void displayOption_data();
    void displayOption();
    // This has no _data partner, so it runs once with its values written inline.
    void startupFailureNamesTheDisplayOption();
    void connectionLost_data();
    void connectionLost();
    void platformNote();
};

// The first four columns are inputs, an empty one standing for an unset variable. An empty
// expected value means that no platform is asked for.
void tst_Platform::preferredPlatform_data()
{
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland-0") << QByteArray(":0")
                                           << QByteArray("wayland") << QByteArray("xcb");
    // The session type alone is enough to count as Wayland, as WAYLAND_DISPLAY is empty here.
    QTest::newRow("Wayland session type only")
        << QByteArray() << QByteArray() << QByteArray(":1") << QByteArray("wayland") << QByteArray("xcb");
    // Without DISPLAY there is no X server to reach, so xcb must not be asked for even in a
    // Wayland session.
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland") << QByteArray();
    // Differs from the first row only in the platform already being set, which turns the answer
    // from xcb to empty.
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
    // The braces fill the fields by position: platform, Wayland display, X display, session type,
    // and last the value of the display option, left empty here.
    QCOMPARE(PreferredPlatform({qpa, wayland, display, session, {}}), expected);
}

namespace {

// The toolkit's final message when no platform plugin could start (Qt 6.4).
const QString NoPlugin = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
    "application may fix this problem.\n\nAvailable platform plugins are: minimal, offscreen, xcb.\n");

} // namespace

// Each row gives the messages logged before the final one, then the environment. The rows differ
// in which message is present, and that decides the kind of sentence expected.
void tst_Platform::startupFailure_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("said");

    // The messages as the toolkit gives them in each case.
    const QString cannotLoad =
        QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.");
    // The toolkit's text ends in a space because the display name is empty. The expected line
    // reports both variables instead, writing "unset" for an empty one.
    QTest::newRow("no display at all")
        << QStringList{u"could not connect to display "_qs, cannotLoad.arg(u"xcb")} << QByteArray()
        << QByteArray() << QByteArray() << "cannot open a display (DISPLAY=unset, WAYLAND_DISPLAY=unset)";
    QTest::newRow("an X display that does not answer")
        << QStringList{u"could not connect to display :77"_qs, cannotLoad.arg(u"xcb")} << QByteArray()
        << QByteArray(":77") << QByteArray() << "cannot open a display (DISPLAY=:77, WAYLAND_DISPLAY=unset)";
    QTest::newRow("no Wayland compositor")
        << QStringList{u"Failed to create wl_display (No such file or directory)"_qs,
                       cannotLoad.arg(u"wayland")}
        << QByteArray("wayland") << QByteArray() << QByteArray("wayland-9")
        << "cannot open a display (DISPLAY=unset, WAYLAND_DISPLAY=wayland-9)";
    // "Could not find" means the plugin is absent, while "Could not load ... even though it was
    // found" means it is there but failed. Only the first leads to advice about installing a
    // package.
    QTest::newRow("Wayland plugin not installed")
        << QStringList{u"Could not find the Qt platform plugin \"wayland\" in \"\""_qs}
        << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0")
        << "the Wayland platform plugin \"wayland\" is not installed: install the package qt6-wayland, or "
           "unset "
           "QT_QPA_PLATFORM to run through XWayland";
    // The list of available plugins is taken from the final message, without its closing full stop
    // and line feed.
    QTest::newRow("a platform that does not exist")
        << QStringList{u"Could not find the Qt platform plugin \"bogus\" in \"\""_qs} << QByteArray("bogus")
        << QByteArray(":0") << QByteArray()
        << "there is no platform plugin \"bogus\" (QT_QPA_PLATFORM=bogus); available: minimal, offscreen, "
           "xcb";
    // No message about a connection comes first, so the display must not be blamed. The line falls
    // back to the toolkit's own words, keeping just the first sentence of the final message.
    QTest::newRow("a plugin that cannot be loaded, as under a tight memory limit")
        << QStringList{cannotLoad.arg(u"xcb")} << QByteArray() << QByteArray(":0") << QByteArray()
        << "cannot start: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found. "
           "This "
           "application failed to start because no Qt platform plugin could be initialized.";
}

void tst_Platform::startupFailure()
{
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QString, said);
    // The fields go Wayland before X, the reverse of the column order above. Both are QByteArray,
    // so swapping them would compile and show only as wrong text.
    const QString line = StartupFailure(messages, NoPlugin, {qpa, wayland, display, {}, {}});
    QCOMPARE(line, said);
    // The final message itself holds line feeds, so this guards against its text being copied
    // whole into what must be a single line.
    QVERIFY(!line.contains(u'\n'));
}

// An empty expected value means that no display was named.
void tst_Platform::displayOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("display");

    QTest::newRow("none") << QStringList{u"tavrin"_qs, u"--print"_qs} << QByteArray();
    QTest::newRow("-display") << QStringList{u"tavrin"_qs, u"-display"_qs, u":9"_qs} << QByteArray(":9");
    QTest::newRow("--display") << QStringList{u"tavrin"_qs, u"--display"_qs, u"host:1.0"_qs}
                               << QByteArray("host:1.0");
    // A later option overrides an earlier one, so :2 is expected and not :1.
    QTest::newRow("the last of two") << QStringList{u"tavrin"_qs, u"-display"_qs, u":1"_qs, u"-display"_qs,
                                                    u":2"_qs}
                                     << QByteArray(":2");
    // The option is the last argument, so there is no value after it to read; the result must be
    // empty.
    QTest::newRow("without its value") << QStringList{u"tavrin"_qs, u"-display"_qs} << QByteArray();
    QTest::newRow("-display=:1 is not the option")
        << QStringList{u"tavrin"_qs, u"-display=:1"_qs} << QByteArray();
}

void tst_Platform::displayOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, display);
    QCOMPARE(DisplayOption(arguments), display);
}

// A display named with -display is the one that could not be opened, whatever DISPLAY says.
void tst_Platform::startupFailureNamesTheDisplayOption()
{
    const QStringList messages{
        u"could not connect to display :9999"_qs,
        u"Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."_qs};
    // DISPLAY is :0 but the option is :9999, so the line names :9999 and gives neither variable.
    QCOMPARE(StartupFailure(messages, NoPlugin, {{}, {}, ":0", {}, ":9999"}),
             QStringLiteral("cannot open the display :9999 (-display)"));
    QCOMPARE(StartupFailure(messages, NoPlugin, {{}, {}, {}, {}, ":9999"}),
             QStringLiteral("cannot open the display :9999 (-display)"));
    // The Wayland platform does not read -display.
    const QStringList wayland{u"Failed to create wl_display (No such file or directory)"_qs};
    // The option is still passed in, yet it must not appear: the line falls back to the two
    // variables, with DISPLAY shown as unset.
    QCOMPARE(StartupFailure(wayland, NoPlugin, {"wayland", "wayland-9", {}, {}, ":9999"}),
             QStringLiteral("cannot open a display (DISPLAY=unset, WAYLAND_DISPLAY=wayland-9)"));
}

// The shown column tells whether the window had already appeared; it decides if the line opens
// with "cannot start: ".
void tst_Platform::connectionLost_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("said");

    const QString broke = QStringLiteral("The X11 connection broke (error %1). Did the X11 server die?");
    // Error 1 is put as a question about the server, not as a number.
    QTest::newRow("the server ended")
        << broke.arg(1) << true << "the connection to the X server broke: did the X server end?";
    QTest::newRow("out of memory") << broke.arg(3) << true
                                   << "the connection to the X server broke: out of memory";
    QTest::newRow("out of memory before the window showed")
        << broke.arg(3) << false << "cannot start: the connection to the X server broke: out of memory";
    // A number with no wording of its own is passed on as it is, here 5.
    QTest::newRow("another reason") << broke.arg(5) << true
                                    << "the connection to the X server broke: error 5";
    // Said by the toolkit's Xlib I/O error handler, with libxcb's name for the error.
    QTest::newRow("out of memory, seen by Xlib")
        << QStringLiteral("The X11 connection broke: Insufficient memory (code 3)") << false
        << "cannot start: the connection to the X server broke: out of memory";
    // Here the number stands in brackets after "code", not after "error", and must still be found.
    QTest::newRow("the server ended, seen by Xlib")
        << QStringLiteral("The X11 connection broke: Error (code 1)") << true
        << "the connection to the X server broke: did the X server end?";
    // With no number to read, the answer is the same as for error 1.
    QTest::newRow("no number") << QStringLiteral("The X11 connection broke") << true
                               << "the connection to the X server broke: did the X server end?";
    // This holds a 3 as well, but is not about a broken connection, so the result is empty and the
    // 3 must not be read as out of memory.
    QTest::newRow("another message") << QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow)") << true
                                     << QString();
}

void tst_Platform::connectionLost()
{
    QFETCH(QString, message);
    QFETCH(bool, shown);
    QFETCH(QString, said);
    QCOMPARE(ConnectionLost(message, shown), said);
}

// Checks for one word and not the whole note, so the note can be reworded freely as long as it
// mentions the compositor.
void tst_Platform::platformNote()
{
    QVERIFY(PlatformNote(QStringLiteral("wayland")).contains(QLatin1String("compositor")));
    // The note must also come for wayland-egl, so a test for the exact name "wayland" would not
    // do.
    QVERIFY(PlatformNote(QStringLiteral("wayland-egl")).contains(QLatin1String("compositor")));
    QVERIFY(PlatformNote(QStringLiteral("xcb")).isEmpty());
}

// Creates a QCoreApplication and not a QGuiApplication, so the test loads no platform plugin
// itself and runs without a display.
QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
