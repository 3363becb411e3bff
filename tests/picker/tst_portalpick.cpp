// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A pick through the desktop portal against a portal of the test's own on a private session bus:
// the portal answers as a desktop's would, or in the ways a desktop's portal may fail, and the
// pick's outcome, colour and reason are compared. The real portal is tried end to end
// (test_pick_portal.sh); here the answers that it cannot give are made: a version below 2, a
// result without a colour, the answer before the call's reply, a handle of its own, a forged
// answer from another program, answers of the wrong types, a portal that leaves the bus or never
// replies. And the choice of the portal in a Wayland session. The portal's still picture
// (Screenshot) against the same portal: a PNG file it names, read and removed, and each way in
// which the pick falls back to PickColor, is cancelled, or fails.
#include "ScreenshotFiles.h"

#include <PortalPick.h>
#include <PortalScreenshot.h>
#include <WaylandPick.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utime.h>

Q_DECLARE_METATYPE(PickFailure)
Q_DECLARE_METATYPE(ColourPick::Outcome)
Q_DECLARE_METATYPE(ScreenshotProblem)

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

// A structure of the values given, (dd) or (sss) say.
template <typename... Values> QVariant structure(const Values &...values)
{
    QDBusArgument argument;
    argument.beginStructure();
    ((argument << values), ...);
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// A dictionary of one entry of the types given, a{ss} or a{uv} say.
template <typename Key, typename Value> QVariant dictionary(const Key &key, const Value &value)
{
    QDBusArgument argument;
    argument.beginMap(QMetaType::fromType<Key>(), QMetaType::fromType<Value>());
    argument.beginMapEntry();
    argument << key << value;
    argument.endMapEntry();
    argument.endMap();
    return QVariant::fromValue(argument);
}

// The ids of the timers running in this thread. The event dispatcher names no list of them, but
// tells the time left of each id it runs (-1 for any other); ids are small numbers, handed out
// from 1 up and handed out again once free.
QSet<int> runningTimers()
{
    QSet<int> ids;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int id = 1; id < 4096; ++id) {
        if (dispatcher->remainingTime(id) >= 0)
            ids.insert(id);
    }
    return ids;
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

// The portal's side: the Screenshot interface's version, PickColor and Screenshot (both answered
// alike, from `response` and `results`), and Close on a request.
class FakePortal : public QDBusVirtualObject
{
public:
    // What the portal does with a call.
    enum class Reply
    {
        Reply,            // replies
        Never,            // takes the call and never replies
        Leave,            // leaves the bus instead of replying
        LeaveAfterHandle, // replies, then leaves the bus before the request's answer
    };

    bool hasScreenshot = true;
    uint version = 2;
    bool answer = true;             // answer every PickColor with a Response
    bool answerFirst = false;       // send the Response before the call's reply
    bool ownHandle = false;         // make the request's path in a way of its own
    bool forgedAnswerFirst = false; // another program sends a Response on the path first
    uint response = 0;
    QVariantMap results;
    Reply versionReply = Reply::Reply;
    Reply pickColorReply = Reply::Reply;
    QVariantList versionArguments;  // the version's reply instead of a variant with a u
    QVariantList handleArguments;   // PickColor's reply instead of the request's path
    QVariantList responseArguments; // the Response's arguments instead of (response, results)
    std::function<void()> leave;    // takes the portal off the bus

    QStringList calls;   // the members called, in order
    QString parent;      // PickColor's or Screenshot's parent window
    QString token;       // their handle_token
    QVariantMap options; // their options
    QString handle;      // the request's path
    QStringList closed;  // the paths Close was called on
    QDBusConnection *forger = nullptr;

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls << message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("Get")) {
            if (!replies(versionReply))
                return true;
            if (!versionArguments.isEmpty()) {
                connection.send(message.createReply(versionArguments));
                return true;
            }
            if (!hasScreenshot || message.arguments().value(0).toString() != ScreenshotInterface) {
                connection.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                             QStringLiteral("No such interface")));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(version))));
            return true;
        }
        if (message.interface() == ScreenshotInterface && (message.member() == QLatin1String("PickColor") ||
                                                           message.member() == QLatin1String("Screenshot"))) {
            parent = message.arguments().value(0).toString();
            options = qdbus_cast<QVariantMap>(message.arguments().value(1));
            token = options.value(QStringLiteral("handle_token")).toString();
            QString sender = message.service().mid(1);
            sender.replace(QLatin1Char('.'), QLatin1Char('_'));
            handle = ownHandle ? RequestPrefix + QStringLiteral("own/request1")
                               : RequestPrefix + sender + u'/' + token;
            if (!replies(pickColorReply))
                return true;
            if (forgedAnswerFirst && forger)
                forger->send(responseSignal(0, {{QStringLiteral("color"), colourResult(0, 0, 0)}}));
            if (answer && answerFirst)
                connection.send(responseSignal(response, results));
            connection.send(handleArguments.isEmpty()
                                ? message.createReply(QVariant::fromValue(QDBusObjectPath(handle)))
                                : message.createReply(handleArguments));
            if (pickColorReply == Reply::LeaveAfterHandle) {
                // A while after the handle came back, with the request still open.
                QTimer::singleShot(100, [this] { leave(); });
                return true;
            }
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
    // Whether the call is to be replied to; otherwise it stays unanswered, or the portal leaves.
    bool replies(Reply reply)
    {
        if (reply == Reply::Leave)
            QTimer::singleShot(0, [this] { leave(); });
        return reply == Reply::Reply || reply == Reply::LeaveAfterHandle;
    }

    QDBusMessage responseSignal(uint code, const QVariantMap &answerResults) const
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(handle, RequestInterface, QStringLiteral("Response"));
        if (!responseArguments.isEmpty())
            signal.setArguments(responseArguments);
        else
            signal << code << answerResults;
        return signal;
    }
};

// How a pick of the fault table goes.
enum class Scenario
{
    OnePick,          // one pick, to its end
    CancelAndRestart, // a pick cancelled before the portal's first reply, and a new one at once
    NoBus,            // a pick with no bus to ask: its end is known inside Start
};
} // namespace

Q_DECLARE_METATYPE(FakePortal::Reply)
Q_DECLARE_METATYPE(Scenario)

class tst_PortalPick : public QObject
{
    Q_OBJECT

public:
    ~tst_PortalPick() override { stopBus(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void faults_data();
    void faults();
    void noPortal();
    void secondStartWhileBusy();
    void cancelClosesTheRequest();
    void cancelBeforeThePortalAnswered();
    void waylandSessionChoosesPortal_data();
    void waylandSessionChoosesPortal();
    void screenshots_data();
    void screenshots();
    void screenshotWithoutAnswer();
    void screenshotCancelled();
    void nothingRunsAfterAPick_data();
    void nothingRunsAfterAPick();

private:
    void stopBus();
    void connectPortal();
    void leaveBus();
    void startPortal();
    QList<QVariant> pickOnce(PortalColourPick &pick);
    QList<QVariant> screenshotOnce(PortalScreenshot &screenshot);

    QProcess bus;
    QString address;
    FakePortal portal;
    int portalConnections = 0; // each connection of the portal's has a name of its own
    std::optional<QDBusConnection> portalConnection;
    std::optional<QDBusConnection> forgerConnection;
    QWidget window;
};

void tst_PortalPick::initTestCase()
{
    // A private session bus that starts no service of its own (the system's portal would answer
    // for the name otherwise); the program's side reaches it as its session bus, which nothing in
    // this process has connected to yet. It leaves nothing behind however the test ends: its
    // configuration is a file in memory that the daemon reads through the descriptor it inherits,
    // its socket has an abstract name, and the daemon is killed when the test ends, and by the
    // kernel when the test dies (a crash, the watchdog's abort, a kill).
    const QByteArray config =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:abstract=tst_portalpick-" +
        QUuid::createUuid().toByteArray(QUuid::Id128) +
        "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
        "<allow receive_sender=\"*\"/><allow own=\"*\"/>"
        "</policy></busconfig>\n";
    const int configuration = memfd_create("tst_portalpick-session.conf", 0); // inherited
    QVERIFY2(configuration >= 0, std::strerror(errno));
    const auto closeConfiguration = qScopeGuard([configuration] { close(configuration); });
    QCOMPARE(write(configuration, config.constData(), size_t(config.size())), ssize_t(config.size()));
    const pid_t test = getpid();
    bus.setChildProcessModifier([test] {
        // Killed when the thread that started it ends: the test's main thread, which ends with the
        // test. A test that died before the request was made left it to init: it ends at once.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test)
            _exit(127);
    });
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=/proc/self/fd/%1").arg(configuration),
               QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
               QStringLiteral("--print-address=1")});
    QVERIFY2(bus.waitForStarted(), "dbus-daemon (dbus-daemon package) did not start");
    QTRY_VERIFY2_WITH_TIMEOUT(bus.canReadLine(), bus.readAllStandardError().constData(), 10000);
    address = QString::fromLocal8Bit(bus.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // The portal and another program each on a connection of their own; the portal owns its
    // name only while a test wants it.
    portal.leave = [this] { leaveBus(); };
    forgerConnection.emplace(QDBusConnection::connectToBus(address, QStringLiteral("forger")));
    QVERIFY(forgerConnection->isConnected());
    portal.forger = &*forgerConnection;
    window.show();
}

// The portal on a connection of its own, a new one after it left the bus.
void tst_PortalPick::connectPortal()
{
    const QString name = QStringLiteral("portal%1").arg(++portalConnections);
    portalConnection.emplace(QDBusConnection::connectToBus(address, name));
    QVERIFY(portalConnection->isConnected());
    QVERIFY(portalConnection->registerVirtualObject(PortalPath, &portal, QDBusConnection::SubPath));
}

// The portal leaves the bus as a program that ends does: its connection closes.
void tst_PortalPick::leaveBus()
{
    const QString name = portalConnection->name();
    portalConnection.reset();
    QDBusConnection::disconnectFromBus(name);
}

void tst_PortalPick::startPortal()
{
    if (!portalConnection)
        connectPortal();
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
    portal.versionReply = portal.pickColorReply = FakePortal::Reply::Reply;
    portal.versionArguments.clear();
    portal.handleArguments.clear();
    portal.responseArguments.clear();
    portal.calls.clear();
    portal.parent = portal.token = portal.handle = QString();
    portal.options.clear();
    portal.closed.clear();
}

void tst_PortalPick::cleanup()
{
    if (portalConnection)
        portalConnection->unregisterService(PortalService);
}

void tst_PortalPick::cleanupTestCase()
{
    portal.forger = nullptr;
    if (portalConnection)
        leaveBus();
    forgerConnection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
    stopBus();
}

void tst_PortalPick::stopBus()
{
    if (bus.state() == QProcess::NotRunning)
        return;
    bus.kill();
    bus.waitForFinished();
}

// Starts one pick and waits for its end; the arguments of its one Finished signal.
QList<QVariant> tst_PortalPick::pickOnce(PortalColourPick &pick)
{
    QSignalSpy finished(&pick, &ColourPick::Finished);
    if (!pick.Start(&window))
        return {};
    if (!finished.isEmpty()) {
        qWarning("Finished came inside Start");
        return {};
    }
    if (!finished.wait(10000)) {
        qWarning("the pick did not end");
        return {};
    }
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

// A portal that answers with the wrong types, leaves the bus or never replies: the pick ends, once,
// after Start has returned, without a colour and with the reason; a crash or a pick that never
// ends fails the row.
void tst_PortalPick::faults_data()
{
    using R = FakePortal::Reply;
    using F = PickFailure;
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<FakePortal::Reply>("versionReply");
    QTest::addColumn<FakePortal::Reply>("pickColorReply");
    QTest::addColumn<QVariantList>("versionArguments");
    QTest::addColumn<QVariantList>("handleArguments");
    QTest::addColumn<QVariantList>("responseArguments");
    QTest::addColumn<PickFailure>("failure"); // None: picked, as the portal's picked colour
    QTest::addColumn<bool>("called");         // PickColor was called
    QTest::addColumn<bool>("closed");         // the request was closed

    const auto response = [](const char *name, const QVariantList &arguments) {
        QTest::newRow(name) << Scenario::OnePick << R::Reply << R::Reply << QVariantList() << QVariantList()
                            << arguments << F::NoColourInResult << true << false;
    };
    const auto colour = [&response](const char *name, const QVariant &value) {
        response(name, {0u, QVariantMap{{QStringLiteral("color"), value}}});
    };
    const auto version = [](const char *name, const QVariantList &arguments) {
        QTest::newRow(name) << Scenario::OnePick << R::Reply << R::Reply << arguments << QVariantList()
                            << QVariantList() << F::NoColourInResult << false << false;
    };
    const auto replies = [](const char *name, R versionReply, R pickColorReply, PickFailure failure) {
        // A request that the portal may have opened without a reply is closed when the pick ends.
        QTest::newRow(name) << Scenario::OnePick << versionReply << pickColorReply << QVariantList()
                            << QVariantList() << QVariantList() << failure << (versionReply == R::Reply)
                            << (pickColorReply == R::Never);
    };
    const QVariantMap picked = {{QStringLiteral("color"), colourResult(0.5, 0.25, 1.0)}};
    const QString colourName = QStringLiteral("color");
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // The Response's arguments: (u a{sv}) and nothing else.
    response("results a{ss}", {0u, dictionary(colourName, QStringLiteral("#8040FF"))});
    response("results a{si}", {0u, dictionary(colourName, 0x8040FF)});
    response("results a{uv}", {0u, dictionary(0u, QDBusVariant(colourResult(0.5, 0.25, 1.0)))});
    response("results as", {0u, QStringList{colourName}});
    response("results a string", {0u, QStringLiteral("color")});
    response("no results", {0u});
    response("a third argument", {0u, picked, QStringLiteral("more")});
    response("response code i", {0, picked});
    response("response code s", {QStringLiteral("0"), picked});
    response("response code d", {0.0, picked});
    // The colour: (ddd) and nothing else, each a number on the scale of 0 to 255.
    colour("colour (dd)", structure(0.5, 0.25));
    colour("colour (ddi)", structure(0.5, 0.25, 1));
    colour("colour (sss)", structure(QStringLiteral("0.5"), QStringLiteral("0.25"), QStringLiteral("1")));
    colour("colour (ddd) in a variant", QVariant::fromValue(QDBusVariant(colourResult(0.5, 0.25, 1.0))));
    colour("colour ad", QVariant::fromValue(QList<double>{0.5, 0.25, 1.0}));
    colour("colour d", 0.5);
    colour("colour a{sd}", dictionary(QStringLiteral("red"), 0.5));
    colour("NaN red", colourResult(std::numeric_limits<double>::quiet_NaN(), 0.25, 1.0));
    colour("infinite green", colourResult(0.5, infinity, 1.0));
    colour("minus infinite blue", colourResult(0.5, 0.25, -infinity));
    colour("1e308 red", colourResult(1e308, 0.25, 1.0));
    // The version: a variant that holds a u.
    version("version the string 2", {QVariant::fromValue(QDBusVariant(QStringLiteral("2")))});
    version("version i", {QVariant::fromValue(QDBusVariant(2))});
    version("version t", {QVariant::fromValue(QDBusVariant(qulonglong(2)))});
    version("version d", {QVariant::fromValue(QDBusVariant(2.0))});
    version("version (u)", {QVariant::fromValue(QDBusVariant(structure(2u)))});
    version("version a u, not in a variant", {2u});
    version("two versions", {QVariant::fromValue(QDBusVariant(2u)), QVariant::fromValue(QDBusVariant(2u))});
    // The request's handle: an object path.
    QTest::newRow("handle a string") << Scenario::OnePick << R::Reply << R::Reply << QVariantList()
                                     << QVariantList{QStringLiteral(
                                            "/org/freedesktop/portal/desktop/request/x")}
                                     << QVariantList() << F::PortalFailed << true << false;
    // Leaving the bus and never replying.
    replies("leaves instead of the version", R::Leave, R::Reply, F::PortalGone);
    replies("leaves instead of PickColor's reply", R::Reply, R::Leave, F::PortalGone);
    replies("leaves after the handle", R::Reply, R::LeaveAfterHandle, F::PortalGone);
    replies("never replies for the version", R::Never, R::Reply, F::PortalNoAnswer);
    replies("never replies to PickColor", R::Reply, R::Never, F::PortalNoAnswer);
    // The order of the answers.
    QTest::newRow("a version answer after a cancel starts nothing")
        << Scenario::CancelAndRestart << R::Reply << R::Reply << QVariantList() << QVariantList()
        << QVariantList() << F::None << true << false;
    QTest::newRow("Finished inside Start: no bus")
        << Scenario::NoBus << R::Reply << R::Reply << QVariantList() << QVariantList() << QVariantList()
        << F::NoSessionBus << false << false;
}

void tst_PortalPick::faults()
{
    QFETCH(Scenario, scenario);
    QFETCH(FakePortal::Reply, versionReply);
    QFETCH(FakePortal::Reply, pickColorReply);
    QFETCH(QVariantList, versionArguments);
    QFETCH(QVariantList, handleArguments);
    QFETCH(QVariantList, responseArguments);
    QFETCH(PickFailure, failure);
    QFETCH(bool, called);
    QFETCH(bool, closed);
    startPortal();
    portal.results = {{QStringLiteral("color"), colourResult(0.5, 0.25, 1.0)}};
    portal.versionReply = versionReply;
    portal.pickColorReply = pickColorReply;
    portal.versionArguments = versionArguments;
    portal.handleArguments = handleArguments;
    portal.responseArguments = responseArguments;

    // The bus's 25 s for a reply, shortened.
    PortalColourPick pick(scenario == Scenario::NoBus ? QDBusConnection(QStringLiteral("no such bus"))
                                                      : QDBusConnection::sessionBus());
    pick.SetReplyTimeout(1000);
    QList<QVariant> finished;
    if (scenario == Scenario::CancelAndRestart) {
        QSignalSpy ends(&pick, &ColourPick::Finished);
        QVERIFY(pick.Start(&window));
        pick.Cancel();
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.at(0).at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);
        QVERIFY(pick.Start(&window));
        QCOMPARE(ends.size(), 1);
        // The first pick's version answer comes before the second's.
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, 10000);
        finished = ends.at(1);
    } else {
        finished = pickOnce(pick);
    }
    QCOMPARE(finished.size(), 5);
    QCOMPARE(finished.at(4).value<PickFailure>(), failure);
    if (failure == PickFailure::None) {
        QCOMPARE(finished.at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Picked);
        QCOMPARE(QColor(finished.at(1).toInt(), finished.at(2).toInt(), finished.at(3).toInt()),
                 QColor(0x8040FF));
    } else {
        QCOMPARE(finished.at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Failed);
    }
    QCOMPARE(portal.calls.count(QStringLiteral("PickColor")), called ? 1 : 0);
    QVERIFY(!pick.Busy());
    if (closed)
        QTRY_COMPARE(portal.closed, QStringList{portal.handle});
    else
        QCOMPARE(portal.closed, QStringList());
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
    // The request is closed, and its Close reaches the portal before the next test.
    QTRY_COMPARE(portal.closed, QStringList{portal.handle});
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
    QCOMPARE(qobject_cast<WaylandColourPick *>(pick) != nullptr, throughPortal);
    QVERIFY(!pick->Busy());
    QTest::qWait(50);
    QVERIFY(portal.calls.isEmpty());
}

// Starts one screenshot and waits for its end; the arguments of its one Finished signal.
QList<QVariant> tst_PortalPick::screenshotOnce(PortalScreenshot &screenshot)
{
    QSignalSpy finished(&screenshot, &PortalScreenshot::Finished);
    if (!screenshot.Start(&window))
        return {};
    if (!finished.isEmpty()) {
        qWarning("Finished came inside Start");
        return {};
    }
    if (!finished.wait(10000)) {
        qWarning("the screenshot did not end");
        return {};
    }
    QTest::qWait(50); // no second Finished comes after the first
    if (finished.size() != 1 || screenshot.Busy())
        return {};
    return finished.takeFirst();
}

// The portal's answer to Screenshot, and the file it names: the picture's pixels, or why there is
// none and whether the pick falls back to PickColor; the file removed when it was the request's.
void tst_PortalPick::screenshots_data()
{
    using O = PortalScreenshot::Outcome;
    using P = ScreenshotProblem;
    using F = PickFailure;
    using R = FakePortal::Reply;
    QTest::addColumn<uint>("version");
    QTest::addColumn<bool>("hasScreenshot");
    QTest::addColumn<FakePortal::Reply>("reply"); // what the portal does with the Screenshot call
    QTest::addColumn<uint>("response");
    QTest::addColumn<QString>("file"); // png, old png, text, header 30000x30000, none
    QTest::addColumn<QString>("uri");  // file (the file's URI), http, none, number
    QTest::addColumn<PortalScreenshot::Outcome>("outcome");
    QTest::addColumn<ScreenshotProblem>("problem");
    QTest::addColumn<PickFailure>("failure");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("called");

    QTest::newRow("a known PNG") << 2u << true << R::Reply << 0u << "png"
                                 << "file" << O::Taken << P::None << F::None << true << true;
    QTest::newRow("a known PNG, version 1") << 1u << true << R::Reply << 0u << "png"
                                            << "file" << O::Taken << P::None << F::None << true << true;
    QTest::newRow("an older PNG is read and kept")
        << 2u << true << R::Reply << 0u << "old png"
        << "file" << O::Taken << P::None << F::None << false << true;
    QTest::newRow("a missing file") << 2u << true << R::Reply << 0u << "none"
                                    << "file" << O::FallBack << P::NoFile << F::None << false << true;
    QTest::newRow("a file that is not PNG") << 2u << true << R::Reply << 0u << "text"
                                            << "file" << O::FallBack << P::NotPng << F::None << true << true;
    QTest::newRow("a header claiming 30000x30000")
        << 2u << true << R::Reply << 0u << "header 30000x30000"
        << "file" << O::FallBack << P::TooManyPixels << F::None << true << true;
    QTest::newRow("a uri not file:") << 2u << true << R::Reply << 0u << "png"
                                     << "http" << O::FallBack << P::NotLocalFile << F::None << false << true;
    QTest::newRow("no uri") << 2u << true << R::Reply << 0u << "png"
                            << "none" << O::FallBack << P::BadAnswer << F::None << false << true;
    QTest::newRow("a uri that is a number")
        << 2u << true << R::Reply << 0u << "png"
        << "number" << O::FallBack << P::BadAnswer << F::None << false << true;
    QTest::newRow("response 2 falls back") << 2u << true << R::Reply << 2u << "png"
                                           << "file" << O::FallBack << P::Refused << F::None << false << true;
    QTest::newRow("an unknown response falls back")
        << 2u << true << R::Reply << 3u << "png"
        << "file" << O::FallBack << P::Refused << F::None << false << true;
    QTest::newRow("response 1 is a cancel") << 2u << true << R::Reply << 1u << "png"
                                            << "file" << O::Cancelled << P::None << F::None << false << true;
    QTest::newRow("version 0 falls back") << 0u << true << R::Reply << 0u << "png"
                                          << "file" << O::FallBack << P::TooOld << F::None << false << false;
    QTest::newRow("no Screenshot interface falls back")
        << 2u << false << R::Reply << 0u << "png"
        << "file" << O::FallBack << P::NoInterface << F::None << false << false;
    // The same portal would pick no colour either.
    QTest::newRow("the portal leaves: failed")
        << 2u << true << R::Leave << 0u << "png"
        << "file" << O::Failed << P::None << F::PortalGone << false << true;
    QTest::newRow("the portal leaves after the handle: failed")
        << 2u << true << R::LeaveAfterHandle << 0u << "png"
        << "file" << O::Failed << P::None << F::PortalGone << false << true;
    QTest::newRow("no reply: failed") << 2u << true << R::Never << 0u << "png"
                                      << "file" << O::Failed << P::None << F::PortalNoAnswer << false << true;
}

void tst_PortalPick::screenshots()
{
    QFETCH(uint, version);
    QFETCH(bool, hasScreenshot);
    QFETCH(FakePortal::Reply, reply);
    QFETCH(uint, response);
    QFETCH(QString, file);
    QFETCH(QString, uri);
    QFETCH(PortalScreenshot::Outcome, outcome);
    QFETCH(ScreenshotProblem, problem);
    QFETCH(PickFailure, failure);
    QFETCH(bool, removed);
    QFETCH(bool, called);
    startPortal();
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    const QString path = pictures.filePath(QStringLiteral("Screenshot.png"));
    const QImage known = KnownPicture(8, 6);
    if (file == QLatin1String("png") || file == QLatin1String("old png"))
        QVERIFY(known.save(path, "PNG"));
    else if (file == QLatin1String("text"))
        QVERIFY(WriteFile(path, "not a picture\n"));
    else if (file == QLatin1String("header 30000x30000"))
        QVERIFY(WriteFile(path, PngHeader(30000, 30000)));
    if (file == QLatin1String("old png")) {
        const time_t then = QDateTime::currentSecsSinceEpoch() - 3600;
        const struct utimbuf times = {then, then};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
    portal.version = version;
    portal.hasScreenshot = hasScreenshot;
    portal.pickColorReply = reply;
    portal.response = response;
    if (uri == QLatin1String("file"))
        portal.results = {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}};
    else if (uri == QLatin1String("http"))
        portal.results = {{QStringLiteral("uri"), QStringLiteral("http://localhost") + path}};
    else if (uri == QLatin1String("number"))
        portal.results = {{QStringLiteral("uri"), 42}};

    PortalScreenshot screenshot;
    screenshot.SetReplyTimeout(1000);
    QVERIFY(portal.calls.isEmpty()); // nothing on the bus before a request starts
    const QList<QVariant> finished = screenshotOnce(screenshot);
    QCOMPARE(finished.size(), 3);
    QCOMPARE(finished.at(0).value<PortalScreenshot::Outcome>(), outcome);
    QCOMPARE(finished.at(1).value<ScreenshotProblem>(), problem);
    QCOMPARE(finished.at(2).value<PickFailure>(), failure);
    const std::shared_ptr<ScreenPicture> picture = screenshot.TakePicture();
    QCOMPARE(picture != nullptr, outcome == PortalScreenshot::Outcome::Taken);
    if (picture) {
        QCOMPARE(picture->Size(), known.size());
        QCOMPARE(picture->Pixels(QRect(QPoint(), known.size())), known);
        QRgb colour = 0;
        QVERIFY(picture->Colour(QPoint(7, 5), colour));
        QCOMPARE(colour, qRgb(280 % 256, 200, 200));
        QVERIFY(!screenshot.TakePicture()); // given once
    }
    QCOMPARE(QFileInfo::exists(path), file != QLatin1String("none") && !removed);
    QCOMPARE(portal.calls.count(QStringLiteral("Screenshot")), called ? 1 : 0);
    QVERIFY(!portal.calls.contains(QStringLiteral("PickColor")));
    if (called) {
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(portal.token).hasMatch(),
                 qPrintable(portal.token));
        // Not interactive: a boolean false, and no other option but the token.
        QCOMPARE(portal.options.value(QStringLiteral("interactive")).metaType(), QMetaType::fromType<bool>());
        QCOMPARE(portal.options.value(QStringLiteral("interactive")).toBool(), false);
        QCOMPARE(portal.options.size(), 2);
        QCOMPARE(portal.parent, QString()); // the offscreen platform has no X11 window to name
    }
    if (reply == FakePortal::Reply::Never)
        QTRY_COMPARE(portal.closed, QStringList{portal.handle});
    else
        QCOMPARE(portal.closed, QStringList());
}

// A portal whose dialog is never answered (GNOME's, left for 25 s, gives up without a Response):
// the request is closed after the time set, and the pick ends failed, with its own reason.
void tst_PortalPick::screenshotWithoutAnswer()
{
    startPortal();
    portal.answer = false;
    PortalScreenshot screenshot;
    screenshot.SetAnswerTimeout(300);
    const QList<QVariant> finished = screenshotOnce(screenshot);
    QCOMPARE(finished.size(), 3);
    QCOMPARE(finished.at(0).value<PortalScreenshot::Outcome>(), PortalScreenshot::Outcome::Failed);
    QCOMPARE(finished.at(2).value<PickFailure>(), PickFailure::PortalTimedOut);
    QCOMPARE(portal.calls.count(QStringLiteral("Screenshot")), 1);
    QTRY_COMPARE(portal.closed, QStringList{portal.handle});
    QVERIFY(!screenshot.TakePicture());
}

// Esc while the portal's dialog is open: the request is closed, and no Finished comes, also when
// the portal answers afterwards.
void tst_PortalPick::screenshotCancelled()
{
    startPortal();
    portal.answer = false;
    PortalScreenshot screenshot;
    QSignalSpy finished(&screenshot, &PortalScreenshot::Finished);
    QVERIFY(screenshot.Start(&window));
    QVERIFY(!screenshot.Start(&window));
    QTRY_VERIFY(!portal.handle.isEmpty());
    QTest::qWait(50); // the handle has come back
    screenshot.Cancel();
    QVERIFY(!screenshot.Busy());
    QTRY_COMPARE(portal.closed, QStringList{portal.handle});
    QCOMPARE(finished.size(), 0);
    // The next request is a new one, with a token of its own.
    const QString first = portal.token;
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    const QString path = pictures.filePath(QStringLiteral("Screenshot.png"));
    QVERIFY(KnownPicture(8, 6).save(path, "PNG"));
    portal.answer = true;
    portal.results = {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}};
    const QList<QVariant> next = screenshotOnce(screenshot);
    QCOMPARE(next.size(), 3);
    QCOMPARE(next.at(0).value<PortalScreenshot::Outcome>(), PortalScreenshot::Outcome::Taken);
    QVERIFY(portal.token != first);
    QVERIFY(!QFileInfo::exists(path));
}

void tst_PortalPick::nothingRunsAfterAPick_data()
{
    QTest::addColumn<bool>("portalThere");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<uint>("response");
    QTest::addColumn<ColourPick::Outcome>("outcome");
    // Taken, the picture has no screen to show on here (offscreen): the pick ends failed there.
    QTest::newRow("the picture taken") << true << true << 0u << ColourPick::Outcome::Failed;
    QTest::newRow("cancelled in the portal") << true << true << 1u << ColourPick::Outcome::Cancelled;
    // The desktop's picker refuses too.
    QTest::newRow("refused, the desktop's picker asked") << true << true << 2u << ColourPick::Outcome::Failed;
    QTest::newRow("Esc while the portal's dialog is open")
        << true << false << 0u << ColourPick::Outcome::Cancelled;
    QTest::newRow("no portal") << false << true << 0u << ColourPick::Outcome::Failed;
}

// A pick in a Wayland session that has ended, however it ended, leaves no timer of its own running,
// the 30 s limit on the portal's answer above all: nothing of the pick wakes the program while it
// is idle afterwards. (Here, without an X11 screen, no pick gets as far as its loupe.)
void tst_PortalPick::nothingRunsAfterAPick()
{
    QFETCH(bool, portalThere);
    QFETCH(bool, answer);
    QFETCH(uint, response);
    QFETCH(ColourPick::Outcome, outcome);
    if (portalThere)
        startPortal();
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    const QString path = pictures.filePath(QStringLiteral("Screenshot.png"));
    QVERIFY(KnownPicture(8, 6).save(path, "PNG"));
    portal.answer = answer;
    portal.response = response;
    portal.results = {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}};

    WaylandColourPick pick;
    const QSet<int> before = runningTimers();
    QSignalSpy finished(&pick, &ColourPick::Finished);
    QVERIFY(pick.Start(&window));
    if (!answer) {
        QTRY_VERIFY(!portal.handle.isEmpty());
        QTest::qWait(50); // the handle has come back
        QVERIFY(pick.Busy());
        pick.Cancel();
    }
    QVERIFY(finished.wait(10000) || !finished.isEmpty());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<ColourPick::Outcome>(), outcome);
    QVERIFY(!pick.Busy());
    QCOMPARE(runningTimers(), before);
}

QTEST_MAIN(tst_PortalPick)
#include "tst_portalpick.moc"
