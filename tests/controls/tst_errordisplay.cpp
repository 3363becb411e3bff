// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The error display, and that an exception inside any event handler ends up there while the
// program goes on.
#include "TestMain.h"
#include "TestSupport.h"

#include <Controls.h>
#include <ErrorDisplay.h>
#include <Form.h>

#include <stdexcept>
#include <utility>

namespace {

// Reaches the error display directly through ShowErrorMessage and indirectly by throwing from an
// OnChange handler and from a form's FormKeyDown. These tests create an ErrorBoxWatcher before the
// call or key that fails and read what it recorded afterwards. The two handler tests then send
// another key to show that events still get through. The last test uses no watcher: its exception
// has to come back out of SetText to the caller.
class ThrowingForm : public TForm
{
public:
    // The key is sent to a button, while the handler that throws belongs to the form.
    ThrowingForm() { KeyPreview = true; }

protected:
    void FormKeyDown(QObject *, int &Key, Qt::KeyboardModifiers) override
    {
        // Other keys pass, so the Space sent later can still click the button.
        if (Key == Qt::Key_F5)
            throw std::runtime_error("Key handler failed");
    }
};

} // namespace

class tst_ErrorDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageGainsOneFullStop_data();
    void messageGainsOneFullStop();
    void handlerExceptionIsShownAndProgramGoesOn();
    void keyHandlerExceptionIsShown();
    void boxReportsChangesAfterAFailedSetText();
};

void tst_ErrorDisplay::messageGainsOneFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no full stop") << "Not enough timers available"
                                  << "Not enough timers available.";
    // The stop is added without looking at how the message ends, hence two here.
    QTest::newRow("already a full stop") << "Cannot focus."
                                         << "Cannot focus..";
    QTest::newRow("empty") << ""
                           << ".";
}

void tst_ErrorDisplay::messageGainsOneFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    ErrorBoxWatcher watcher;
    ShowErrorMessage(message);
    // QCOMPARE leaves the test on a mismatch, so first() below is not called on an empty list.
    QCOMPARE(watcher.shown.size(), 1);
    const ShownError &seen = watcher.shown.first();
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.caption, QStringLiteral("Tavrin"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.applicationModal);
}

void tst_ErrorDisplay::handlerExceptionIsShownAndProgramGoesOn()
{
    TForm form;
    auto *box = new TEdit(&form);
    int changes = 0;
    box->OnChange = [&](QObject *) {
        // Counted before the throw, so the failing call for "x" and the normal one for "xy" make
        // 2.
        ++changes;
        if (box->Text() == QStringLiteral("x"))
            throw std::runtime_error("Box failed");
    };
    form.show();
    ErrorBoxWatcher watcher;
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Box failed.")});
    // The next event is handled as usual.
    QTest::keyClick(box, Qt::Key_Y);
    QCOMPARE(box->Text(), QStringLiteral("xy"));
    QCOMPARE(changes, 2);
}

void tst_ErrorDisplay::keyHandlerExceptionIsShown()
{
    ThrowingForm form;
    auto *button = new TButton(QStringLiteral("&Go"), &form);
    int clicks = 0;
    button->OnClick = [&](QObject *) { ++clicks; };
    form.show();
    ErrorBoxWatcher watcher;
    QTest::keyClick(button, Qt::Key_F5);
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Key handler failed.")});
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 1);
}

void tst_ErrorDisplay::boxReportsChangesAfterAFailedSetText()
{
    // A failure inside the program's own SetText (here from a listener of the text) leaves the
    // box reporting the user's changes as before.
    TForm form;
    auto *box = new TEdit(&form);
    int changes = 0;
    box->OnChange = [&](QObject *) { ++changes; };
    bool fail = true;
    QObject::connect(box, &QLineEdit::textChanged, box, [&] {
        // exchange returns the old value and stores false: the first change throws, the later ones
        // do not.
        if (std::exchange(fail, false))
            throw std::runtime_error("Listener failed");
    });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, box->SetText(QStringLiteral("1")));
    // OnChange stays silent for text set by the program; only the typed 2 counts.
    QCOMPARE(changes, 0);
    form.show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_2);
    QCOMPARE(box->Text(), QStringLiteral("12"));
    QCOMPARE(changes, 1);
}

TAVRIN_TEST_MAIN(tst_ErrorDisplay)
#include "tst_errordisplay.moc"
