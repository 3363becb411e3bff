// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The swatch's drag. Every mouse gesture that starts no drag reaches the swatch's parent exactly as
// it does past a plain widget (compared step by step); a drag with the left button past the
// platform's drag distance carries the colour and its code.
#include "TestMain.h"

#include <Controls.h>

#include <QDrag>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Records the mouse events that reach a widget (those its children pass on to it included).
class MouseLog : public QObject
{
public:
    // One entry per event, in order of arrival: type, button, buttons held, position. A left press
    // at (20, 15) gives "2 1 1 at 20,15".
    QStringList events;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The position is relative to the widget being watched. As the child sits at (10, 10),
            // a press logged at 20,15 by the child is logged at 30,25 by the parent.
            events << QStringLiteral("%1 %2 %3 at %4,%5")
                          .arg(int(event->type()))
                          .arg(int(mouse->button()))
                          .arg(int(mouse->buttons()))
                          .arg(mouse->position().x())
                          .arg(mouse->position().y());
            break;
        }
        default:
            break;
        }
        // Returning false lets the event go on to the widget. Returning true would swallow it, and
        // the child could pass nothing on to its parent.
        return false;
    }
};

// A parent window with one child in the swatch's place: a plain widget or the swatch.
struct Scene
{
    explicit Scene(bool swatch)
    {
        window.resize(120, 80);
        child = swatch ? new TShape(&window) : new QWidget(&window);
        // Both kinds of child get the same place and size, so the logs of two scenes can be
        // compared as they are.
        child->setGeometry(10, 10, 54, 31);
        window.installEventFilter(&parentLog);
        child->installEventFilter(&childLog);
        window.show();
    }
    QWidget window;
    // Belongs to window, which deletes it as its Qt child.
    QWidget *child;
    MouseLog parentLog;
    MouseLog childLog;
};

using Gesture = std::function<void(QWidget *)>;

} // namespace

// Lets QTest keep a Gesture in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(Gesture)

class tst_ShapeDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gesturesWithoutDragArePlain_data();
    void gesturesWithoutDragArePlain();
    void dragCarriesColourAndCode_data();
    void dragCarriesColourAndCode();
};

void tst_ShapeDrag::gesturesWithoutDragArePlain_data()
{
    QTest::addColumn<Gesture>("gesture");
    // Positions are relative to the child, which is 54 by 31. With a drag distance of 10, near is
    // 9 and far is 15, so even the longest move ends at (35, 30), still inside it.
    const QPoint at(20, 15);
    const int near = QApplication::startDragDistance() - 1;
    const int far = QApplication::startDragDistance() + 5;

    QTest::newRow("left click") << Gesture(
        [at](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, at); });
    QTest::newRow("right click") << Gesture(
        [at](QWidget *w) { QTest::mouseClick(w, Qt::RightButton, {}, at); });
    QTest::newRow("double click") << Gesture(
        [at](QWidget *w) { QTest::mouseDClick(w, Qt::LeftButton, {}, at); });
    QTest::newRow("left press, a move short of the drag distance, release") << Gesture([=](QWidget *w) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(near, 0));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(near, 0));
    });
    // The move is long enough for a drag, so only the choice of button keeps one from starting.
    QTest::newRow("right press, a long move, release") << Gesture([=](QWidget *w) {
        QTest::mousePress(w, Qt::RightButton, {}, at);
        QTest::mouseMove(w, at + QPoint(far, 0));
        QTest::mouseRelease(w, Qt::RightButton, {}, at + QPoint(far, 0));
    });
    QTest::newRow("middle press, a long move, release") << Gesture([=](QWidget *w) {
        QTest::mousePress(w, Qt::MiddleButton, {}, at);
        QTest::mouseMove(w, at + QPoint(0, far));
        QTest::mouseRelease(w, Qt::MiddleButton, {}, at + QPoint(0, far));
    });
    QTest::newRow("a move without a button") << Gesture([=](QWidget *w) {
        QTest::mouseMove(w, at);
        QTest::mouseMove(w, at + QPoint(far, far));
    });
    // The button is up again before the move: a finished click must not leave a drag waiting to
    // start.
    QTest::newRow("left click, then a long move without a button") << Gesture([=](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(far, 0));
    });
}

void tst_ShapeDrag::gesturesWithoutDragArePlain()
{
    QFETCH(Gesture, gesture);
    Scene plain(false);
    Scene swatch(true);
    QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
    QVERIFY(QTest::qWaitForWindowExposed(&swatch.window));
    gesture(plain.child);
    gesture(swatch.child);
    // Equal child logs show that both widgets were given the same input, which makes the
    // comparison of the parents meaningful.
    QCOMPARE(swatch.childLog.events, plain.childLog.events);
    QCOMPARE(swatch.parentLog.events, plain.parentLog.events);
    // A QDrag is a child of its source, so this lookup would find one. The drag test below finds
    // its drag in the same way.
    QVERIFY(!swatch.child->findChild<QDrag *>());
}

void tst_ShapeDrag::dragCarriesColourAndCode_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("code");
    // The direction is multiplied by the drag distance in the test, so the rows hold for whatever
    // distance the platform sets.
    QTest::addColumn<QPoint>("direction");

    QTest::newRow("to the right") << QColor(0x12, 0xAB, 0x9F) << "#12AB9F" << QPoint(1, 0);
    // Black shows that each channel keeps its two digits, zeros included.
    QTest::newRow("upwards") << QColor(0, 0, 0) << "#000000" << QPoint(0, -1);
    QTest::newRow("to the lower left") << QColor(255, 255, 255) << "#FFFFFF" << QPoint(-1, 1);
}

void tst_ShapeDrag::dragCarriesColourAndCode()
{
    QFETCH(QColor, colour);
    QFETCH(QString, code);
    QFETCH(QPoint, direction);
    Scene scene(true);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    auto *shape = static_cast<TShape *>(scene.child);
    shape->SetBrushColour(colour);

    // The drag runs its own event loop until it ends: it is read, then ended with Esc, from there.
    QStringList formats;
    QVariant carried;
    QString text;
    bool started = false;
    // Queued before the mouse move, so that it is already waiting when the drag's loop begins to
    // run.
    QTimer::singleShot(0, this, [&] {
        const auto *drag = shape->findChild<QDrag *>();
        started = drag && drag->mimeData();
        if (started) {
            // Copied into locals because Qt disposes of the drag and its data once the drag has
            // ended, while the checks come after that.
            formats = drag->mimeData()->formats();
            carried = drag->mimeData()->colorData();
            text = drag->mimeData()->text();
            QVERIFY(drag->supportedActions() == Qt::CopyAction);
        }
        QTest::keyClick(&scene.window, Qt::Key_Escape);
    });
    const QPoint at(27, 15);
    const int distance = QApplication::startDragDistance();
    // With a distance of 10, the first two rows move exactly 10 pixels, so reaching the distance
    // must already be enough. The third goes from (27, 15) to (17, 25), a Manhattan length of 20.
    const QPoint past = at + QPoint(direction.x() * distance, direction.y() * distance);
    QTest::mousePress(shape, Qt::LeftButton, {}, at);
    QTest::mouseMove(shape, past);
    QTRY_VERIFY(started);
    QVERIFY(formats.contains(QStringLiteral("application/x-color")));
    QVERIFY(formats.contains(QStringLiteral("text/plain")));
    QCOMPARE(qvariant_cast<QColor>(carried), colour);
    QCOMPARE(text, code);
    // Pairs the press above, so that the next row does not begin with the left button held.
    QTest::mouseRelease(shape, Qt::LeftButton, {}, past);
}

TAVRIN_TEST_MAIN(tst_ShapeDrag)
#include "tst_shapedrag.moc"
