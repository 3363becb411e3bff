// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick through the desktop portal against a portal of the test's own on a private session bus:
// the portal answers as a desktop's would, or in the ways a desktop's portal may fail, and the
// pick's outcome, colour and reason are compared. The real portal is tried end to end
// (test_pick_portal.sh); here the answers that it cannot give are made: a version below 2, a
// result without a colour, the answer before the call's reply, a handle of its own, a forged
// answer from another program. And the choice of the portal in a Wayland session.
#include <PortalPick.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

Q_DECLARE_METATYPE(PickFailure)
Q_DECLARE_METATYPE(ColourPick::Outcome)

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString RequestPrefix = QStringLiteral("/org/freedesktop/portal/desktop/request/");

QVariant colourResult(double red, double green, double blue)
{
    QDBusArgument colour;
    colour.beginStructure();
    colour << red << green << blue;
    colour.endStructure();
    return QVariant::fromValue(colour);
}

// Sets an environment variable (unsets it for a null value) for as long as it lives.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : name(name), wasSet(qEnvironmentVariableIsSet(name)), old(qgetenv(name))
    {
        set(value.isNull(), value);
    }
    ~ScopedVariable() { set(!wasSet, old); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void set(bool unset, const QByteArray &value) const
    {
        if (unset)
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    const char *name;
    bool wasSet;
    QByteArray old;
};

// The portal's side: the Screenshot interface's version, PickColor, and Close on a request.
class FakePortal : public QDBusVirtualObject
{
public:
    bool hasScreenshot = true;
    uint version = 2;
    bool answer = true;             // answer every PickColor with a Response
    bool answerFirst = false;       // send the Response before the call's reply
    bool ownHandle = false;         // make the request's path in a way of its own
    bool forgedAnswerFirst = false; // another program sends a Response on the path first
    uint response = 0;
    QVariantMap results;

    QStringList calls;  // the members called, in order
    QString parent;     // PickColor's parent window
    QString token;      // PickColor's handle_token
    QString handle;     // the request's path
    QStringList closed; // the paths Close was called on
    QDBusConnection *forger = nullptr;

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls << message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("Get")) {
            if (!hasScreenshot || message.arguments().value(0).toString() != ScreenshotInterface) {
                connection.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                             QStringLiteral("No such interface")));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(version))));
            return true;
        }
        if (message.interface() == ScreenshotInterface && message.member() == QLatin1String("PickColor")) {
            parent = message.arguments().value(0).toString();
            const auto options = qdbus_cast<QVariantMap>(message.arguments().value(1));
            token = options.value(QStringLiteral("handle_token")).toString();
            QString sender = message.service().mid(1);
            sender.replace(QLatin1Char('.'), QLatin1Char('_'));
            handle = ownHandle ? RequestPrefix + QStringLiteral("own/request1")
                               : RequestPrefix + sender + u'/' + token;
            if (forgedAnswerFirst && forger)
                forger->send(responseSignal(0, {{QStringLiteral("color"), colourResult(0, 0, 0)}}));
            if (answer && answerFirst)
                connection.send(responseSignal(response, results));
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            if (answer && !answerFirst) {
                // As a user would, a moment after the picker opened.
                QTimer::singleShot(100, [this, connection, signal = responseSignal(response, results)] {
                    QDBusConnection(connection).send(signal);
                });
            }
            return true;
        }
        if (message.interface() == RequestInterface && message.member() == QLatin1String("Close")) {
            closed << message.path();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QDBusMessage responseSignal(uint code, const QVariantMap &answerResults) const
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(handle, RequestInterface, QStringLiteral("Response"));
        signal << code << answerResults;
        return signal;
    }
};
} // namespace

class tst_PortalPick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void noPortal();
    void secondStartWhileBusy();
    void cancelClosesTheRequest();
    void cancelBeforeThePortalAnswered();
    void waylandSessionChoosesPortal_data();
    void waylandSessionChoosesPortal();

private:
    void startPortal();
    QList<QVariant> pickOnce(PortalColourPick &pick);

    QTemporaryDir busDirectory;
    QProcess bus;
    QString address;
    FakePortal portal;
    std::optional<QDBusConnection> portalConnection;
    std::optional<QDBusConnection> forgerConnection;
    QWidget window;
};

void tst_PortalPick::initTestCase()
{
    // A private session bus that starts no service of its own (the system's portal would answer
    // for the name otherwise); the program's side reaches it as its session bus, which nothing in
    // this process has connected to yet.
    QVERIFY(busDirectory.isValid());
    QFile config(busDirectory.filePath(QStringLiteral("session.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:dir=" +
                 QFile::encodeName(busDirectory.path()) +
                 "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                 "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
                 "</policy></busconfig>\n");
    config.close();
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
               QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QVERIFY2(bus.waitForStarted(), "dbus-daemon (dbus-daemon package) did not start");
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
    address = QString::fromLocal8Bit(bus.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // The portal and another program each on a connection of their own; the portal owns its
    // name only while a test wants it.
    portalConnection.emplace(QDBusConnection::connectToBus(address, QStringLiteral("portal")));
    QVERIFY(portalConnection->isConnected());
    QVERIFY(portalConnection->registerVirtualObject(PortalPath, &portal, QDBusConnection::SubPath));
    forgerConnection.emplace(QDBusConnection::connectToBus(address, QStringLiteral("forger")));
    QVERIFY(forgerConnection->isConnected());
    portal.forger = &*forgerConnection;
    window.show();
}

void tst_PortalPick::startPortal()
{
    QVERIFY(portalConnection->registerService(PortalService));
}

void tst_PortalPick::init()
{
    portal.hasScreenshot = true;
    portal.version = 2;
    portal.answer = true;
    portal.answerFirst = false;
    portal.ownHandle = false;
    portal.forgedAnswerFirst = false;
    portal.response = 0;
    portal.results.clear();
    portal.calls.clear();
    portal.parent = portal.token = portal.handle = QString();
    portal.closed.clear();
}

void tst_PortalPick::cleanup()
{
    portalConnection->unregisterService(PortalService);
}

void tst_PortalPick::cleanupTestCase()
{
    portal.forger = nullptr;
    portalConnection.reset();
    forgerConnection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
    bus.kill();
    bus.waitForFinished();
}

// Starts one pick and waits for its end; the arguments of its one Finished signal.
QList<QVariant> tst_PortalPick::pickOnce(PortalColourPick &pick)
{
    QSignalSpy finished(&pick, &ColourPick::Finished);
    if (!pick.Start(&window))
        return {};
    if (!finished.wait(10000))
        return {};
    QTest::qWait(50); // no second Finished comes after the first
    if (finished.size() != 1 || pick.Busy())
        return {};
    return finished.takeFirst();
}

void tst_PortalPick::answers_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<bool>("hasScreenshot");
    QTest::addColumn<bool>("answerFirst");
    QTest::addColumn<bool>("ownHandle");
    QTest::addColumn<bool>("forged");
    QTest::addColumn<uint>("response");
    QTest::addColumn<QVariantMap>("results");
    QTest::addColumn<ColourPick::Outcome>("outcome");
    QTest::addColumn<int>("colour");
    QTest::addColumn<PickFailure>("failure");
    QTest::addColumn<bool>("called");

    const QVariantMap picked = {{QStringLiteral("color"), colourResult(0.5, 0.25, 1.0)}};
    using O = ColourPick::Outcome;
    using F = PickFailure;
    QTest::newRow("picked, halves rounded up")
        << 2u << true << false << false << false << 0u << picked << O::Picked << 0x8040FF << F::None << true;
    QTest::newRow("picked, clamped") << 2u << true << false << false << false << 0u
                                     << QVariantMap{{QStringLiteral("color"), colourResult(1.5, -0.5, 0.5)}}
                                     << O::Picked << 0xFF0080 << F::None << true;
    QTest::newRow("picked black is taken")
        << 3u << true << false << false << false << 0u
        << QVariantMap{{QStringLiteral("color"), colourResult(0, 0, 0)}} << O::Picked << 0 << F::None << true;
    QTest::newRow("answer before the call's reply")
        << 2u << true << true << false << false << 0u << picked << O::Picked << 0x8040FF << F::None << true;
    QTest::newRow("the portal's own handle followed")
        << 2u << true << false << true << false << 0u << picked << O::Picked << 0x8040FF << F::None << true;
    QTest::newRow("another program's answer ignored")
        << 2u << true << true << false << true << 0u << picked << O::Picked << 0x8040FF << F::None << true;
    QTest::newRow("cancelled in the portal") << 2u << true << false << false << false << 1u << QVariantMap()
                                             << O::Cancelled << 0 << F::None << true;
    QTest::newRow("response 2") << 2u << true << false << false << false << 2u << picked << O::Failed << 0
                                << F::PortalFailed << true;
    QTest::newRow("an unknown response")
        << 2u << true << false << false << false << 3u << picked << O::Failed << 0 << F::PortalFailed << true;
    QTest::newRow("no colour in the result") << 2u << true << false << false << false << 0u << QVariantMap()
                                             << O::Failed << 0 << F::NoColourInResult << true;
    QTest::newRow("a colour that is not three numbers")
        << 2u << true << false << false << false << 0u
        << QVariantMap{{QStringLiteral("color"), QStringLiteral("#8040FF")}} << O::Failed << 0
        << F::NoColourInResult << true;
    QTest::newRow("version 1, without PickColor") << 1u << true << false << false << false << 0u << picked
                                                  << O::Failed << 0 << F::PortalTooOld << false;
    QTest::newRow("no Screenshot interface") << 2u << false << false << false << false << 0u << picked
                                             << O::Failed << 0 << F::NoScreenshotPortal << false;
}

void tst_PortalPick::answers()
{
    QFETCH(uint, version);
    QFETCH(bool, hasScreenshot);
    QFETCH(bool, answerFirst);
    QFETCH(bool, ownHandle);
    QFETCH(bool, forged);
    QFETCH(uint, response);
    QFETCH(QVariantMap, results);
    QFETCH(ColourPick::Outcome, outcome);
    QFETCH(int, colour);
    QFETCH(PickFailure, failure);
    QFETCH(bool, called);
    startPortal();
    portal.version = version;
    portal.hasScreenshot = hasScreenshot;
    portal.answerFirst = answerFirst;
    portal.ownHandle = ownHandle;
    portal.forgedAnswerFirst = forged;
    portal.response = response;
    portal.results = results;

    PortalColourPick pick;
    QVERIFY(portal.calls.isEmpty()); // nothing on the bus before a pick starts
    const QList<QVariant> finished = pickOnce(pick);
    QCOMPARE(finished.size(), 5);
    QCOMPARE(finished.at(0).value<ColourPick::Outcome>(), outcome);
    if (outcome == ColourPick::Outcome::Picked) {
        QCOMPARE(finished.at(1).toInt(), colour >> 16);
        QCOMPARE(finished.at(2).toInt(), (colour >> 8) & 0xFF);
        QCOMPARE(finished.at(3).toInt(), colour & 0xFF);
    }
    QCOMPARE(finished.at(4).value<PickFailure>(), failure);
    QCOMPARE(portal.calls.contains(QStringLiteral("PickColor")), called);
    QVERIFY(portal.closed.isEmpty());
    if (called) {
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(portal.token).hasMatch(),
                 qPrintable(portal.token));
        QCOMPARE(portal.parent, QString()); // the offscreen platform has no X11 window to name
    }
}

void tst_PortalPick::noPortal()
{
    PortalColourPick pick;
    const QList<QVariant> finished = pickOnce(pick);
    QCOMPARE(finished.size(), 5);
    QCOMPARE(finished.at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Failed);
    QCOMPARE(finished.at(4).value<PickFailure>(), PickFailure::NoPortal);
}

void tst_PortalPick::secondStartWhileBusy()
{
    startPortal();
    portal.answer = false;
    PortalColourPick pick;
    QSignalSpy finished(&pick, &ColourPick::Finished);
    QVERIFY(pick.Start(&window));
    QVERIFY(pick.Busy());
    QVERIFY(!pick.Start(&window));
    QTRY_VERIFY(portal.calls.contains(QStringLiteral("PickColor")));
    QVERIFY(!pick.Start(&window));
    QCOMPARE(portal.calls.count(QStringLiteral("PickColor")), 1);
    QCOMPARE(finished.size(), 0);
    pick.Cancel();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!pick.Busy());
}

void tst_PortalPick::cancelClosesTheRequest()
{
    startPortal();
    portal.answer = false;
    PortalColourPick pick;
    QSignalSpy finished(&pick, &ColourPick::Finished);
    QVERIFY(pick.Start(&window));
    QTRY_VERIFY(!portal.handle.isEmpty());
    QTest::qWait(50); // the handle has come back
    pick.Cancel();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);
    QTRY_COMPARE(portal.closed, QStringList{portal.handle});
    // Nothing more once cancelled; a new pick starts.
    pick.Cancel();
    QCOMPARE(finished.size(), 1);
    portal.answer = true;
    portal.results = {{QStringLiteral("color"), colourResult(1, 1, 1)}};
    const QList<QVariant> next = pickOnce(pick);
    QCOMPARE(next.size(), 5);
    QCOMPARE(next.at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Picked);
}

void tst_PortalPick::cancelBeforeThePortalAnswered()
{
    startPortal();
    PortalColourPick pick;
    QSignalSpy finished(&pick, &ColourPick::Finished);
    QVERIFY(pick.Start(&window));
    pick.Cancel();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);
    // The version's answer, when it comes, starts nothing.
    QTest::qWait(200);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!portal.calls.contains(QStringLiteral("PickColor")));
    QVERIFY(!pick.Busy());
}

void tst_PortalPick::waylandSessionChoosesPortal_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<bool>("throughPortal");
    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << false;
    QTest::newRow("nothing said") << QByteArray() << QByteArray() << false;
    QTest::newRow("Wayland display") << QByteArray("wayland-0") << QByteArray() << true;
    QTest::newRow("Wayland display in a session called x11")
        << QByteArray("wayland-0") << QByteArray("x11") << true;
    QTest::newRow("Wayland session through XWayland") << QByteArray() << QByteArray("wayland") << true;
    QTest::newRow("tty session") << QByteArray() << QByteArray("tty") << false;
}

// The same choice with and without a portal on the bus: the choice itself asks the bus nothing.
void tst_PortalPick::waylandSessionChoosesPortal()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(bool, throughPortal);
    startPortal();
    const ScopedVariable display("WAYLAND_DISPLAY", waylandDisplay);
    const ScopedVariable type("XDG_SESSION_TYPE", sessionType);
    QObject owner;
    ColourPick *pick = CreateColourPick(&owner);
    QVERIFY(pick);
    QCOMPARE(pick->parent(), &owner);
    QCOMPARE(qobject_cast<PortalColourPick *>(pick) != nullptr, throughPortal);
    QVERIFY(!pick->Busy());
    QTest::qWait(50);
    QVERIFY(portal.calls.isEmpty());
}

QTEST_MAIN(tst_PortalPick)
#include "tst_portalpick.moc"
