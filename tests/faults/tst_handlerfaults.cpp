// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Exceptions inside the main window's own handlers, raised by the user's own events: each is
// shown once by the error display with one full stop added, and the window goes on working, the
// code box's guard included.
#include "ProgramFixture.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <stdexcept>

namespace {

// Runs the box's own handler first, then fails: the failure leaves through the handlers that
// raised the box's event.
void failAfter(TNotifyEvent &event, const char *message)
{
    event = [original = event, message](QObject *sender) {
        original(sender);
        throw std::runtime_error(message);
    };
}

QStringList boxes(const TMainForm1 &form)
{
    return {form.EditR->Text(), form.EditG->Text(), form.EditB->Text()};
}

} // namespace

class tst_HandlerFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureInsideColourChain_data();
    void failureInsideColourChain();
    void helpCommandOnHiddenWindow();
};

void tst_HandlerFaults::failureInsideColourChain_data()
{
    QTest::addColumn<QString>("failingBox");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("boxesAfter");

    QTest::newRow("red box under the red slider's Right key")
        << "EditR"
        << "TrackBarR"
        << "Red box failed" << QStringList{"129", "128", "128"};
    QTest::newRow("code box under the green slider's Right key")
        << "EditHTML"
        << "TrackBarG"
        << "Code box failed." << QStringList{"128", "129", "128"};
    QTest::newRow("blue box while typed in") << "EditB"
                                             << "EditB"
                                             << "Blue box failed" << QStringList{"128", "128", "1287"};
}

void tst_HandlerFaults::failureInsideColourChain()
{
    QFETCH(QString, failingBox);
    QFETCH(QString, actor);
    QFETCH(QString, message);
    QFETCH(QStringList, boxesAfter);

    TMainForm1 form(0x0409);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *box = form.findChild<TEdit *>(failingBox);
    QVERIFY(box);
    const TNotifyEvent original = box->OnChange;
    const QByteArray text = message.toUtf8();
    failAfter(box->OnChange, text.constData());

    ErrorBoxWatcher watcher;
    auto *control = form.findChild<QWidget *>(actor);
    control->setFocus();
    if (qobject_cast<TTrackBar *>(control)) {
        QTest::keyClick(control, Qt::Key_Right);
    } else {
        QTest::keyClick(control, Qt::Key_End);
        QTest::keyClick(control, Qt::Key_7);
    }
    QTRY_COMPARE(watcher.texts(), QStringList{message + u'.'});
    QCOMPARE(watcher.shown.first().caption, QStringLiteral("Tavrin"));
    // The chain was abandoned where it failed; the guard did not stay set.
    QCOMPARE(boxes(form), boxesAfter);
    QCOMPARE(form.Updating, false);

    // A code typed afterwards takes effect through the real handlers.
    box->OnChange = original;
    typeInto(form.EditHTML, QStringLiteral("#102030"));
    QCOMPARE(boxes(form), (QStringList{"16", "32", "48"}));
    QCOMPARE(QList<int>({form.TrackBarR->Position(), form.TrackBarG->Position(), form.TrackBarB->Position()}),
             (QList<int>{16, 32, 48}));
    QCOMPARE(form.EditHTML->FontColour(),
             QApplication::palette(&form).color(QPalette::Active, QPalette::Text));
    QCOMPARE(watcher.shown.size(), 1);
}

void tst_HandlerFaults::helpCommandOnHiddenWindow()
{
    // The Help command asks for the focus for the main window; a hidden main window cannot take
    // it. The program's own error is shown, the help window's toggle stands, and the window works
    // once it is shown.
    Program program(Program::Hidden);
    TMainForm1 &form = program.form;
    THelpForm1 &help = program.help;
    ErrorBoxWatcher watcher;
    form.Help1->trigger();
    QTRY_COMPARE(watcher.texts(),
                 QStringList{QStringLiteral("Cannot focus a disabled or invisible window.")});
    QVERIFY(help.isVisible());

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Help1->trigger();
    QVERIFY(!help.isVisible());
    typeInto(form.EditHTML, QStringLiteral("#A0B0C0"));
    QCOMPARE(boxes(form), (QStringList{"160", "176", "192"}));
    QCOMPARE(watcher.shown.size(), 1);
}

TAVRIN_TEST_MAIN(tst_HandlerFaults)
#include "tst_handlerfaults.moc"
