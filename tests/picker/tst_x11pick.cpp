// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pick on a real X server (the xcb platform, run by tests/e2e/test_pick_restart.sh): the end
// of a pick that the X server's word queues (its loupe unmapped by someone else, the keyboard's
// grab broken) ends that pick only, never the pick started after it before the word was handled;
// where the keys go to the window under the pointer, the pick's own grab ends no pick.
#include <X11Pick.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

Q_DECLARE_METATYPE(ColourPick::Outcome)

class tst_X11Pick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void queuedEndLeavesNextPick_data();
    void queuedEndLeavesNextPick();
    void grabUnderPointerFocus();
};

namespace {

enum class Loss
{
    Unmapped,
    FocusLost,
};

// The X server's event for the loss of `window`, as the program's native filter gets it.
xcb_generic_event_t lossEvent(Loss loss, xcb_window_t window)
{
    xcb_generic_event_t event;
    std::memset(&event, 0, sizeof event);
    if (loss == Loss::Unmapped) {
        xcb_unmap_notify_event_t unmap;
        std::memset(&unmap, 0, sizeof unmap);
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = window;
        unmap.window = window;
        static_assert(sizeof unmap <= sizeof event);
        std::memcpy(&event, &unmap, sizeof unmap);
    } else {
        xcb_focus_out_event_t focus;
        std::memset(&focus, 0, sizeof focus);
        focus.response_type = XCB_FOCUS_OUT;
        focus.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        focus.event = window;
        focus.mode = XCB_NOTIFY_MODE_NORMAL;
        static_assert(sizeof focus <= sizeof event);
        std::memcpy(&event, &focus, sizeof focus);
    }
    return event;
}

// Counts the X server's FocusIn events that the keyboard's grab brought to the loupe of the pick
// under way.
class GrabFocusSpy : public QAbstractNativeEventFilter
{
public:
    explicit GrabFocusSpy(const X11ColourPick &pick) : pick(pick) {}

    int seen = 0;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
        const Loupe *loupe = pick.CurrentLoupe();
        if (eventType == "xcb_generic_event_t" && (focus->response_type & 0x7f) == XCB_FOCUS_IN && loupe &&
            focus->event == xcb_window_t(loupe->winId()) && focus->mode == XCB_NOTIFY_MODE_GRAB)
            ++seen;
        return false;
    }

private:
    const X11ColourPick &pick;
};

} // namespace

Q_DECLARE_METATYPE(Loss)

void tst_X11Pick::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void tst_X11Pick::queuedEndLeavesNextPick_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("loupe unmapped") << Loss::Unmapped;
    QTest::newRow("keyboard grab broken") << Loss::FocusLost;
}

// Pick 1 loses its loupe or its grab; before that word is handled it is cancelled and pick 2
// starts. Pick 1 ends once, cancelled; pick 2 goes on until it is cancelled in turn.
void tst_X11Pick::queuedEndLeavesNextPick()
{
    QFETCH(Loss, loss);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    X11ColourPick pick;
    QSignalSpy finished(&pick, &ColourPick::Finished);
    QVERIFY(pick.Start(&window));
    // The pick holds the pointer and the keyboard: the toolkit routes them to its loupe.
    QTRY_VERIFY(pick.CurrentLoupe() && QWidget::keyboardGrabber() == pick.CurrentLoupe());
    Loupe *first = pick.CurrentLoupe();

    xcb_generic_event_t event = lossEvent(loss, xcb_window_t(first->winId()));
    static_cast<QAbstractNativeEventFilter &>(pick).nativeEventFilter("xcb_generic_event_t", &event, nullptr);
    pick.Cancel();
    QVERIFY(!pick.Busy());
    QVERIFY(pick.Start(&window));

    // Pick 2 sets up (its loupe shown and holding the grabs) after pick 1's queued end has run,
    // unless that end has ended it.
    QTRY_VERIFY(!pick.Busy() || (pick.CurrentLoupe() && pick.CurrentLoupe() != first &&
                                 QWidget::keyboardGrabber() == pick.CurrentLoupe()));
    QVERIFY(pick.Busy());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);

    pick.Cancel();
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(finished.at(1).at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);
}

// The keys go to the window under the pointer (no window manager): the pick's grab of the
// keyboard moves them from there, its own loupe under its grabbed pointer, to the same loupe by
// the grab. The picks made one after the other all stay under way once the X server's word of
// that has been handled, until they are cancelled.
void tst_X11Pick::grabUnderPointerFocus()
{
    xcb_connection_t *connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    const auto focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    QVERIFY(focus);
    const bool pointerRoot = focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT;
    std::free(focus);
    if (!pointerRoot)
        QSKIP("the window manager keeps the focus on a window");

    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(window.mapToGlobal(QPoint(100, 50)));

    X11ColourPick pick;
    QSignalSpy finished(&pick, &ColourPick::Finished);
    // Installed after the pick's own filter, it sees the events first.
    GrabFocusSpy spy(pick);
    qApp->installNativeEventFilter(&spy);
    const auto uninstall = qScopeGuard([&spy] { qApp->removeNativeEventFilter(&spy); });
    for (int round = 1; round <= 3; ++round) {
        spy.seen = 0;
        QVERIFY(pick.Start(&window));
        QTRY_VERIFY(!pick.Busy() ||
                    (pick.CurrentLoupe() && QWidget::keyboardGrabber() == pick.CurrentLoupe()));
        QVERIFY(pick.Busy());
        QTRY_VERIFY(spy.seen > 0 || !pick.Busy());
        // What that word queued has run.
        QCoreApplication::sendPostedEvents();
        QVERIFY2(pick.Busy(), qPrintable(QStringLiteral("pick %1 ended by its own grab").arg(round)));
        QCOMPARE(finished.size(), round - 1);

        pick.Cancel();
        QTRY_COMPARE(finished.size(), round);
        QCOMPARE(finished.at(round - 1).at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);
    }
}

QTEST_MAIN(tst_X11Pick)
#include "tst_x11pick.moc"
